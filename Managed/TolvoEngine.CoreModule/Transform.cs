// Transforms and rect transforms from script: the value properties over the by-pointer internal calls.
using System;
using System.Collections;

namespace TolvoEngine
{
    public partial class Transform : IEnumerable
    {
        const float kDegreesToRadians = (float)(Math.PI / 180.0);

        public Vector3 position
        {
            get { Vector3 value; INTERNAL_get_position(out value); return value; }
            set { INTERNAL_set_position(ref value); }
        }

        public Vector3 localPosition
        {
            get { Vector3 value; INTERNAL_get_localPosition(out value); return value; }
            set { INTERNAL_set_localPosition(ref value); }
        }

        public Quaternion rotation
        {
            get { Quaternion value; INTERNAL_get_rotation(out value); return value; }
            set { INTERNAL_set_rotation(ref value); }
        }

        public Quaternion localRotation
        {
            get { Quaternion value; INTERNAL_get_localRotation(out value); return value; }
            set { INTERNAL_set_localRotation(ref value); }
        }

        public Vector3 localScale
        {
            get { Vector3 value; INTERNAL_get_localScale(out value); return value; }
            set { INTERNAL_set_localScale(ref value); }
        }

        public Vector3 lossyScale { get { Vector3 value; INTERNAL_get_lossyScale(out value); return value; } }

        // Degrees, in the scripting API's rotation order (Z, then X, then Y).
        public Vector3 localEulerAngles
        {
            get { Vector3 value; INTERNAL_CALL_GetLocalEulerAngles(4, out value); return value; }
            set { INTERNAL_CALL_SetLocalEulerAngles(ref value, 4); }
        }

        // Degrees, as the world rotation's Euler angles.
        public Vector3 eulerAngles
        {
            get { return rotation.eulerAngles; }
            set { rotation = Quaternion.Euler(value.x, value.y, value.z); }
        }

        // The local axes in world space.
        public Vector3 right { get { return TransformDirection(new Vector3(1, 0, 0)); } }
        public Vector3 up { get { return TransformDirection(new Vector3(0, 1, 0)); } }
        public Vector3 forward { get { return TransformDirection(new Vector3(0, 0, 1)); } }

        // Moves along the transform's own axes.
        public void Translate(Vector3 translation)
        {
            Vector3 p = position;
            Vector3 d = TransformDirection(translation);
            position = new Vector3(p.x + d.x, p.y + d.y, p.z + d.z);
        }

        public Matrix4x4 worldToLocalMatrix { get { Matrix4x4 value; INTERNAL_get_worldToLocalMatrix(out value); return value; } }
        public Matrix4x4 localToWorldMatrix { get { Matrix4x4 value; INTERNAL_get_localToWorldMatrix(out value); return value; } }

        public Transform parent
        {
            get { return parentInternal; }
            set { parentInternal = value; }
        }

        public void SetParent(Transform parent) { SetParent(parent, true); }

        public void SetPositionAndRotation(Vector3 position, Quaternion rotation)
        {
            INTERNAL_CALL_SetPositionAndRotation(ref position, ref rotation);
        }

        // Angles in degrees, about an axis in world space (RotateAround) or in local space (RotateAroundLocal).
        public void RotateAround(Vector3 axis, float angle) { INTERNAL_CALL_RotateAround(ref axis, angle * kDegreesToRadians); }
        public void RotateAroundLocal(Vector3 axis, float angle) { INTERNAL_CALL_RotateAroundLocal(ref axis, angle * kDegreesToRadians); }

        public Vector3 TransformDirection(Vector3 direction) { Vector3 r; INTERNAL_CALL_TransformDirection(ref direction, out r); return r; }
        public Vector3 InverseTransformDirection(Vector3 direction) { Vector3 r; INTERNAL_CALL_InverseTransformDirection(ref direction, out r); return r; }
        public Vector3 TransformVector(Vector3 vector) { Vector3 r; INTERNAL_CALL_TransformVector(ref vector, out r); return r; }
        public Vector3 InverseTransformVector(Vector3 vector) { Vector3 r; INTERNAL_CALL_InverseTransformVector(ref vector, out r); return r; }
        public Vector3 TransformPoint(Vector3 position) { Vector3 r; INTERNAL_CALL_TransformPoint(ref position, out r); return r; }
        public Vector3 InverseTransformPoint(Vector3 position) { Vector3 r; INTERNAL_CALL_InverseTransformPoint(ref position, out r); return r; }

        public void LookAt(Transform target) { if (target != null) LookAt(target.position); }
        public void LookAt(Vector3 worldPosition) { LookAt(worldPosition, new Vector3 { x = 0, y = 1, z = 0 }); }
        public void LookAt(Vector3 worldPosition, Vector3 worldUp) { INTERNAL_CALL_LookAt(ref worldPosition, ref worldUp); }

        public bool IsChildOf(Transform parent) { return IsChildOf(this, parent); }

        public Transform Find(string name) { return Find(this, name); }

        public IEnumerator GetEnumerator()
        {
            for (int i = 0; i < childCount; ++i)
                yield return GetChild(i);
        }
    }

    public partial class RectTransform
    {
        public Vector2 anchorMin
        {
            get { Vector2 value; INTERNAL_get_anchorMin(out value); return value; }
            set { INTERNAL_set_anchorMin(ref value); }
        }

        public Vector2 anchorMax
        {
            get { Vector2 value; INTERNAL_get_anchorMax(out value); return value; }
            set { INTERNAL_set_anchorMax(ref value); }
        }

        public Vector2 anchoredPosition
        {
            get { Vector2 value; INTERNAL_get_anchoredPosition(out value); return value; }
            set { INTERNAL_set_anchoredPosition(ref value); }
        }

        public Vector2 sizeDelta
        {
            get { Vector2 value; INTERNAL_get_sizeDelta(out value); return value; }
            set { INTERNAL_set_sizeDelta(ref value); }
        }

        public Vector2 pivot
        {
            get { Vector2 value; INTERNAL_get_pivot(out value); return value; }
            set { INTERNAL_set_pivot(ref value); }
        }

        public Rect rect { get { Rect value; INTERNAL_get_rect(out value); return value; } }
    }
}
