// HTML colour text through the engine's parser: a colour name, or "#" with 3, 4, 6 or 8 hexadecimal digits.
// The internal call is declared by Runtime/Export/ColorUtility.bindings.
namespace TolvoEngine
{
    public sealed partial class ColorUtility
    {
        // False, with opaque white, when the text is no colour.
        public static bool TryParseHtmlString(string htmlString, out Color32 color)
        {
            return DoTryParseHtmlColor(htmlString, out color);
        }
    }
}
