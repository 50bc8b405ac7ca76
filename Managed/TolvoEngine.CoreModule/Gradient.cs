// Scripts' gradients: the engine gradient lives behind the first field, made by the constructor and freed by
// the finalizer. The internal calls are declared by Runtime/Export/Gradient.bindings.
using System;

namespace TolvoEngine
{
    public enum GradientMode { Blend = 0, Fixed = 1 }

    public partial struct GradientColorKey
    {
        public GradientColorKey(Color col, float time)
        {
            color = col;
            this.time = time;
        }
    }

    public partial struct GradientAlphaKey
    {
        public GradientAlphaKey(float alpha, float time)
        {
            this.alpha = alpha;
            this.time = time;
        }
    }

    [Serializable]
    public partial class Gradient
    {
        internal IntPtr m_Ptr;

        public Gradient() { Init(this); }
        ~Gradient() { Cleanup(this); }

        public Color Evaluate(float time)
        {
            Color color;
            INTERNAL_CALL_Evaluate(time, out color);
            return color;
        }

        public GradientColorKey[] colorKeys
        {
            get { return get_colorKeys(this); }
            set { set_colorKeys(this, value); }
        }

        public GradientAlphaKey[] alphaKeys
        {
            get { return get_alphaKeys(this); }
            set { set_alphaKeys(this, value); }
        }

        public void SetKeys(GradientColorKey[] colorKeys, GradientAlphaKey[] alphaKeys)
        {
            SetKeys(this, colorKeys, alphaKeys);
        }

        // Releases the engine gradient now rather than at finalization; the gradient is unusable afterwards.
        internal void ReleaseNow() { Cleanup(this); }
    }
}
