// Hash128's text form (32 lower-case hexadecimal digits, byte 0 first) and its parser, both the engine's.
// The internal calls are declared by Runtime/Export/Hash128.bindings.
namespace TolvoEngine
{
    public partial struct Hash128
    {
        public Hash128(uint u32_0, uint u32_1, uint u32_2, uint u32_3)
        {
            m_u32_0 = u32_0;
            m_u32_1 = u32_1;
            m_u32_2 = u32_2;
            m_u32_3 = u32_3;
        }

        public override string ToString() { return Internal_Hash128ToString_Injected(ref this); }

        public static Hash128 Parse(string hashString)
        {
            Hash128 hash;
            Parse_Injected(hashString, out hash);
            return hash;
        }
    }
}
