// Property names as the engine identifies them: the CRC-32 of the name's text (0 for none). The internal call
// is declared by Runtime/Export/PropertyNameUtils.bindings.
namespace TolvoEngine
{
    public partial struct PropertyName
    {
        public PropertyName(string name) { this = PropertyNameUtils.PropertyNameFromString(name); }

        public static implicit operator PropertyName(string name) { return new PropertyName(name); }

        public override int GetHashCode() { return id; }
    }

    public static partial class PropertyNameUtils
    {
        public static PropertyName PropertyNameFromString(string name)
        {
            PropertyName result;
            PropertyNameFromString_Injected(name, out result);
            return result;
        }
    }
}
