// The scripts of a small game, compiled into the game's own assembly (Assembly-CSharp.dll): loaded after the
// engine's assemblies and searched by the class lookups of the assembly list.
using TolvoEngine;

namespace Game
{
    public class Player
    {
        public static int Score() { return 42; }
    }
}

public class GlobalScript
{
}
