// The sample game's one script: counts its Update calls, keeps the count in the player preferences and asks
// the player to quit after a few frames.
using TolvoEngine;

public class SampleCounter : MonoBehaviour
{
    public const string UpdatesKey = "SampleCounter.Updates";
    const int kFramesBeforeQuit = 5;
    int m_Updates;

    void Update()
    {
        m_Updates++;
        PlayerPrefs.SetInt(UpdatesKey, m_Updates);
        if (m_Updates == kFramesBeforeQuit)
            Application.Quit();
    }
}
