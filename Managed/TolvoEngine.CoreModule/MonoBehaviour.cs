// The script base class: coroutines and delayed method calls by name.
using System;
using System.Collections;

namespace TolvoEngine
{
    public partial class MonoBehaviour
    {
        public void Invoke(string methodName, float time) { InvokeDelayed(this, methodName, time, 0.0f); }

        // The delayed-call manager applies its own rules to the repeat rate.
        public void InvokeRepeating(string methodName, float time, float repeatRate) { InvokeDelayed(this, methodName, time, repeatRate); }

        public void CancelInvoke() { Internal_CancelInvokeAll(); }
        public void CancelInvoke(string methodName) { CancelInvoke(this, methodName); }
        public bool IsInvoking() { return Internal_IsInvokingAll(); }
        public bool IsInvoking(string methodName) { return IsInvoking(this, methodName); }

        public Coroutine StartCoroutine(string methodName) { return StartCoroutine(methodName, null); }
        public Coroutine StartCoroutine(string methodName, object value) { return StartCoroutineManaged(methodName, value) as Coroutine; }

        public Coroutine StartCoroutine(IEnumerator routine)
        {
            if (routine == null)
                throw new NullReferenceException("routine is null");
            return StartCoroutineManaged2(routine) as Coroutine;
        }

        public void StopCoroutine(IEnumerator routine) { StopCoroutineFromEnumeratorManaged(routine); }
        public void StopCoroutine(Coroutine routine) { StopCoroutineManaged(routine); }
    }
}
