// The player loop as scripts see it: a tree of systems (native entries, managed delegates and nested lists).
// The engine takes and gives it flattened in pre-order as PlayerLoopSystemInternal records.
using System;
using System.Collections.Generic;

namespace TolvoEngine.Experimental.LowLevel
{
    public struct PlayerLoopSystem
    {
        public Type type;
        public PlayerLoopSystem[] subSystemList;
        public PlayerLoop.UpdateFunction updateDelegate;
        public IntPtr updateFunction;
        public IntPtr loopConditionFunction;
    }

    public partial class PlayerLoop
    {
        public delegate void UpdateFunction();

        public static PlayerLoopSystem GetDefaultPlayerLoop()
        {
            var records = GetDefaultPlayerLoopInternal() as PlayerLoopSystemInternal[];
            int index = 0;
            return records == null || records.Length == 0 ? new PlayerLoopSystem() : Build(records, ref index);
        }

        public static void SetPlayerLoop(PlayerLoopSystem loop)
        {
            var records = new List<PlayerLoopSystemInternal>();
            Flatten(loop, records);
            SetPlayerLoopInternal(records.ToArray());
        }

        static PlayerLoopSystem Build(PlayerLoopSystemInternal[] records, ref int index)
        {
            PlayerLoopSystemInternal record = records[index++];
            var system = new PlayerLoopSystem
            {
                type = record.type,
                updateDelegate = record.updateDelegate,
                updateFunction = record.updateFunction,
                loopConditionFunction = record.loopConditionFunction
            };
            if (record.numSubSystems > 0)
            {
                var children = new List<PlayerLoopSystem>();
                int end = index + record.numSubSystems;
                while (index < end && index < records.Length)
                    children.Add(Build(records, ref index));
                system.subSystemList = children.ToArray();
            }
            return system;
        }

        static int Flatten(PlayerLoopSystem system, List<PlayerLoopSystemInternal> records)
        {
            int at = records.Count;
            records.Add(new PlayerLoopSystemInternal
            {
                type = system.type,
                updateDelegate = system.updateDelegate,
                updateFunction = system.updateFunction,
                loopConditionFunction = system.loopConditionFunction
            });
            int count = 0;
            if (system.subSystemList != null)
                foreach (PlayerLoopSystem child in system.subSystemList)
                    count += Flatten(child, records);
            PlayerLoopSystemInternal own = records[at];
            own.numSubSystems = count;
            records[at] = own;
            return count + 1;
        }
    }
}
