// A mask of layers, and the layer names of the tag manager (declared by Runtime/Export/LayerMask.bindings).
namespace TolvoEngine
{
    public partial struct LayerMask
    {
        public int value
        {
            get { return m_Mask; }
            set { m_Mask = value; }
        }

        public static implicit operator int(LayerMask mask) { return mask.m_Mask; }

        public static implicit operator LayerMask(int mask)
        {
            LayerMask result;
            result.m_Mask = mask;
            return result;
        }
    }
}
