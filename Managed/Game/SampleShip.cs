// A sample game script: a ship that launches a satellite and starts signalling (a coroutine) when it starts,
// moves one unit along x each frame, keeps the satellite pointed at the origin, and on arrival stops, tags
// itself and tells its children; it logs its launch and its arrival.
using System.Collections;
using TolvoEngine;

namespace Sample
{
    public class Ship : MonoBehaviour
    {
        public float arrivalX = 3.0f;
        public int frames;
        public bool arrived;
        public int signals;
        Transform satellite;

        void Start()
        {
            var go = new GameObject("Satellite");
            satellite = go.transform;
            satellite.SetParent(transform, false);
            satellite.localPosition = new Vector3 { x = 0, y = 2, z = 0 };
            go.AddComponent<Beacon>();
            StartCoroutine(Signal());
            Debug.Log("Ship launched " + go.name, this);
        }

        // One signal per frame, three in all.
        IEnumerator Signal()
        {
            for (int i = 0; i < 3; ++i)
            {
                yield return null;
                ++signals;
            }
        }

        void Update()
        {
            if (arrived)
                return;
            ++frames;
            Vector3 p = transform.position;
            p.x += 1.0f;
            transform.position = p;
            satellite.LookAt(new Vector3 { x = 0, y = 0, z = 0 });
            if (p.x >= arrivalX)
            {
                arrived = true;
                Invoke("Arrive", 0.0f);
            }
        }

        void Arrive()
        {
            Debug.LogWarning("Ship arrived after " + frames + " frames", gameObject);
            gameObject.tag = "Finish";
            BroadcastMessage("OnArrived", transform.position.x);
        }
    }

    public class Beacon : MonoBehaviour
    {
        public float heardAt = -1.0f;
        void OnArrived(float x) { heardAt = x; }
    }

    public static class SampleScene
    {
        public static GameObject Build(float x)
        {
            var ship = new GameObject("Ship");
            ship.transform.position = new Vector3 { x = x, y = 0, z = 0 };
            ship.AddComponent<Ship>();
            return ship;
        }

        public static string Describe()
        {
            GameObject ship = GameObject.FindGameObjectWithTag("Finish");
            GameObject satellite = GameObject.Find("/Ship/Satellite");
            if (ship == null || satellite == null)
                return "not arrived";
            Transform s = satellite.transform;
            Vector3 p = s.position;
            Vector3 towards = s.TransformDirection(new Vector3 { x = 0, y = 0, z = 1 });
            return string.Format(System.Globalization.CultureInfo.InvariantCulture,
                                 "{0} {1} frames, satellite at ({2}, {3}, {4}) facing ({5:0.##}, {6:0.##}, {7:0.##}), heard {8}, {9} signals",
                                 ship.name, ship.GetComponent<Ship>().frames, p.x, p.y, p.z, towards.x, towards.y, towards.z,
                                 satellite.GetComponent<Beacon>().heardAt, ship.GetComponent<Ship>().signals);
        }
    }
}
