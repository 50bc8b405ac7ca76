// A block of text or bytes from the game's data; scripts may also make one from a text.
namespace TolvoEngine
{
    public partial class TextAsset : Object
    {
        public TextAsset() : this(null) {}

        public TextAsset(string text)
        {
            Internal_CreateInstance(this, text);
        }

        public override string ToString()
        {
            return text;
        }
    }
}
