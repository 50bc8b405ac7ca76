// Script classes that managed-field serialization is tested on: every row of the type table as a value, an
// array and a List; enums of each width; nested classes and structs; fixed buffers; references; callback
// receivers; a depth chain; and the classes the field rules refuse.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using TolvoEngine;

#pragma warning disable 0649, 0169, 0414

namespace TolvoSerializationTests
{
    public enum ByteEnum : byte { A = 1, B = 200 }
    public enum SByteEnum : sbyte { A = -1 }
    public enum ShortEnum : short { A = -300 }
    public enum UShortEnum : ushort { A = 60000 }
    public enum IntEnum { A = 7 }
    public enum UIntEnum : uint { A = 4000000000 }
    public enum LongEnum : long { A = 1 }
    public enum ULongEnum : ulong { A = 1 }
    [Serializable]
    public enum SerializableLongEnum : long { A = 1 }

    // The test interface's managed GUIStyle: the native record's address first, created by the constructor.
    public class GUIStyle
    {
        internal IntPtr m_Ptr;
        [NonSerialized] public int afterDeserializeCalls;

        public GUIStyle() { m_Ptr = CreateNative(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern IntPtr CreateNative();

        internal void InternalOnAfterDeserialize() { afterDeserializeCalls++; }
    }

    public class AllRows : MonoBehaviour
    {
        public int int32Value;
        public bool booleanValue;
        public float singleValue;
        public string stringValue;
        public Vector3 vector3Value;
        public Vector3Int vector3IntValue;
        public Vector2 vector2Value;
        public Vector2Int vector2IntValue;
        public Quaternion quaternionValue;
        public Color colorValue;
        public Bounds boundsValue;
        public BoundsInt boundsIntValue;
        public byte byteValue;
        public short int16Value;
        public long int64Value;
        public char charValue;
        public Vector4 vector4Value;
        public Rect rectValue;
        public RectInt rectIntValue;
        public Matrix4x4 matrixValue;
        public Color32 color32Value;
        public LayerMask layerMaskValue;
        public PropertyName propertyNameValue;
        public AnimationCurve curveValue;
        public Gradient gradientValue;
        public RectOffset rectOffsetValue;
        public sbyte sbyteValue;
        public ushort uint16Value;
        public uint uint32Value;
        public ulong uint64Value;
        public double doubleValue;
        public GUIStyle styleValue;
        public ScriptableObject reference;
    }

    public class AllArrays : MonoBehaviour
    {
        public int[] int32Values;
        public bool[] booleanValues;
        public float[] singleValues;
        public string[] stringValues;
        public Vector3[] vector3Values;
        public Vector3Int[] vector3IntValues;
        public Vector2[] vector2Values;
        public Vector2Int[] vector2IntValues;
        public Quaternion[] quaternionValues;
        public Color[] colorValues;
        public Bounds[] boundsValues;
        public BoundsInt[] boundsIntValues;
        public byte[] byteValues;
        public short[] int16Values;
        public long[] int64Values;
        public char[] charValues;
        public Vector4[] vector4Values;
        public Rect[] rectValues;
        public RectInt[] rectIntValues;
        public Matrix4x4[] matrixValues;
        public Color32[] color32Values;
        public LayerMask[] layerMaskValues;
        public PropertyName[] propertyNameValues;
        public AnimationCurve[] curveValues;
        public Gradient[] gradientValues;
        public RectOffset[] rectOffsetValues;
        public sbyte[] sbyteValues;
        public ushort[] uint16Values;
        public uint[] uint32Values;
        public ulong[] uint64Values;
        public double[] doubleValues;
        public GUIStyle[] styleValues;
        public ScriptableObject[] references;
    }

    public class AllLists : MonoBehaviour
    {
        public List<int> int32Values;
        public List<bool> booleanValues;
        public List<float> singleValues;
        public List<string> stringValues;
        public List<Vector3> vector3Values;
        public List<Vector3Int> vector3IntValues;
        public List<Vector2> vector2Values;
        public List<Vector2Int> vector2IntValues;
        public List<Quaternion> quaternionValues;
        public List<Color> colorValues;
        public List<Bounds> boundsValues;
        public List<BoundsInt> boundsIntValues;
        public List<byte> byteValues;
        public List<short> int16Values;
        public List<long> int64Values;
        public List<char> charValues;
        public List<Vector4> vector4Values;
        public List<Rect> rectValues;
        public List<RectInt> rectIntValues;
        public List<Matrix4x4> matrixValues;
        public List<Color32> color32Values;
        public List<LayerMask> layerMaskValues;
        public List<PropertyName> propertyNameValues;
        public List<AnimationCurve> curveValues;
        public List<Gradient> gradientValues;
        public List<RectOffset> rectOffsetValues;
        public List<sbyte> sbyteValues;
        public List<ushort> uint16Values;
        public List<uint> uint32Values;
        public List<ulong> uint64Values;
        public List<double> doubleValues;
        public List<GUIStyle> styleValues;
        public List<ScriptableObject> references;
    }

    public class Enums : MonoBehaviour
    {
        public ByteEnum byteEnum;
        public SByteEnum sbyteEnum;
        public ShortEnum shortEnum;
        public UShortEnum ushortEnum;
        public IntEnum intEnum;
        public UIntEnum uintEnum;
        public LongEnum longEnum;
        public ULongEnum ulongEnum;
        public SerializableLongEnum serializableLongEnum;
        public int after;
    }

    [Serializable]
    public class Inner
    {
        public int a;
        public string text;
        public ScriptableObject reference;
        [NonSerialized] public bool constructed;
        public Inner() { constructed = true; a = 55; }
    }

    [Serializable]
    public struct InnerStruct
    {
        public int x;
        public byte flag;
        public float y;
    }

    [Serializable]
    public class OnlyValues
    {
        public int a;
        public string text;
    }

    [Serializable]
    public class HoldsReference
    {
        public int a;
        public ScriptableObject reference;
    }

    [Serializable]
    public class IntPair
    {
        public int x;
        public int y;
        [NonSerialized] public bool constructed;
        public IntPair() { constructed = true; x = 10; y = 20; }
    }

    public class PairArray : MonoBehaviour
    {
        public IntPair[] pairs;
    }

    public class Nested : MonoBehaviour
    {
        public Inner inner;
        public InnerStruct innerStruct;
        public Inner[] innerArray;
        public InnerStruct[] structArray;
        public List<Inner> innerList;
        public List<InnerStruct> structList;
        public OnlyValues onlyValues;
        public HoldsReference holdsReference;
        public int tail;
    }

    [Serializable]
    public unsafe struct FixedBuffers
    {
        public fixed int ints[4];
        public fixed bool bools[3];
        public fixed float floats[2];
        public fixed byte bytes[5];
        public fixed short shorts[2];
        public fixed long longs[2];
        public fixed char chars[2];
        public fixed sbyte sbytes[2];
        public fixed ushort ushorts[2];
        public fixed uint uints[2];
        public fixed ulong ulongs[2];
        public fixed double doubles[2];
        public int after;
    }

    public class WithFixedBuffers : MonoBehaviour
    {
        public FixedBuffers buffers;
        public int tail;
    }

    public class References : MonoBehaviour
    {
        public ScriptableObject asset;
        public MonoBehaviour behaviour;
        public ScriptableObject[] assets;
        public List<MonoBehaviour> behaviours;
    }

    public static class CallbackLog
    {
        public static int s_Sequence;
        public static int s_UnconstructedFinalized;
        public static void Reset() { s_Sequence = 0; s_UnconstructedFinalized = 0; }
        public static int Sequence() { return s_Sequence; }
        public static int UnconstructedFinalized() { return s_UnconstructedFinalized; }
        public static void CollectAndWait() { GC.Collect(); GC.WaitForPendingFinalizers(); GC.Collect(); }
    }

    [Serializable]
    public class NestedReceiver : ISerializationCallbackReceiver
    {
        public int v;
        [NonSerialized] public int afterOrder;
        [NonSerialized] public int seenV;
        public void OnBeforeSerialize() {}
        public void OnAfterDeserialize() { afterOrder = ++CallbackLog.s_Sequence; seenV = v; }
    }

    [Serializable]
    public struct StructReceiver : ISerializationCallbackReceiver
    {
        public int v;
        [NonSerialized] public int doubled;
        public void OnBeforeSerialize() {}
        public void OnAfterDeserialize() { doubled = v * 2; }
    }

    public class Receiver : MonoBehaviour, ISerializationCallbackReceiver
    {
        public int a;
        public NestedReceiver nested;
        public StructReceiver structValue;
        public int b;
        [NonSerialized] public int afterOrder;
        [NonSerialized] public int seenB;
        [NonSerialized] public int beforeCalls;
        public void OnBeforeSerialize() { beforeCalls++; }
        public void OnAfterDeserialize() { afterOrder = ++CallbackLog.s_Sequence; seenB = b; }
    }

    public class BaseReceiver : MonoBehaviour, ISerializationCallbackReceiver
    {
        public int baseField;
        [NonSerialized] public int afterCalls;
        public void OnBeforeSerialize() {}
        public void OnAfterDeserialize() { afterCalls++; }
    }

    public class DerivedReceiver : BaseReceiver
    {
        public int own;
    }

    public class ExplicitReceiver : MonoBehaviour, ISerializationCallbackReceiver
    {
        public int a;
        [NonSerialized] public int afterCalls;
        void ISerializationCallbackReceiver.OnBeforeSerialize() {}
        void ISerializationCallbackReceiver.OnAfterDeserialize() { afterCalls++; }
    }

    public class ThrowingReceiver : MonoBehaviour, ISerializationCallbackReceiver
    {
        public int a;
        public int b;
        public void OnBeforeSerialize() {}
        public void OnAfterDeserialize() { throw new InvalidOperationException("after deserialize"); }
    }

    // A finalizer that notices an instance no constructor set up.
    public class FinalizingReceiver : MonoBehaviour, ISerializationCallbackReceiver
    {
        public int a;
        [NonSerialized] bool m_Constructed;
        public FinalizingReceiver() { m_Constructed = true; }
        ~FinalizingReceiver() { if (!m_Constructed) CallbackLog.s_UnconstructedFinalized++; }
        public void OnBeforeSerialize() {}
        public void OnAfterDeserialize() {}
    }

    public class PrivateOnly : MonoBehaviour
    {
        int a;
        float b;
        public int Sum() { return a + (int)b; }
    }

    [SerializePrivateVariables]
    public class PrivateSerialized : MonoBehaviour
    {
        int a;
        float b;
        public int Sum() { return a + (int)b; }
    }

    public class MarkedPrivate : MonoBehaviour
    {
        [SerializeField] int marked;
        int unmarked;
        public int Sum() { return marked + unmarked; }
    }

    [Serializable]
    public class LinkedNode
    {
        public int v;
        public LinkedNode next;
    }

    public class NotSerializable
    {
        public int v;
    }

    public class SelfReference : MonoBehaviour
    {
        public int v;
        public SelfReference other;
    }

    public class Refused : MonoBehaviour
    {
        public readonly int readOnlyValue = 1;
        public const int constValue = 2;
        [NonSerialized] public int notSerialized;
        public static int staticValue;
        public Dictionary<int, int> dictionary;
        public Action action;
        public event Action someEvent;
        public int[][] jagged;
        public List<List<int>> listOfLists;
        public int[,] twoDimensional;
        public object anything;
        public NotSerializable notSerializable;
        public List<NotSerializable> notSerializableList;
        public IComparable someInterface;
        public List<int>[] arrayOfLists;
        public LinkedNode node;
        public int accepted;
        public void Fire() { if (someEvent != null) someEvent(); }
    }

    public class DictionaryScript : Dictionary<int, int>
    {
        public int mine;
    }

    public class BaseScript : MonoBehaviour
    {
        public int baseValue;
    }

    public class MiddleScript : BaseScript
    {
        public int middleValue;
    }

    public class LeafScript : MiddleScript
    {
        public int leafValue;
    }

    [Serializable] public struct DepthStruct { public int a; }
    [Serializable] public class Chain9 { public int v; }
    [Serializable] public class Chain8 { public int v; public Chain9 next; public int[] values; public List<int> list; public DepthStruct s; }
    [Serializable] public class Chain7 { public Chain8 next; }
    [Serializable] public class Chain6 { public Chain7 next; }
    [Serializable] public class Chain5 { public Chain6 next; }
    [Serializable] public class Chain4 { public Chain5 next; }
    [Serializable] public class Chain3 { public Chain4 next; }
    [Serializable] public class Chain2 { public Chain3 next; }
    [Serializable] public class Chain1 { public Chain2 next; }

    public class DepthScript : MonoBehaviour
    {
        public Chain1 chain;
    }

    // The benchmark's script: 16 mixed fields.
    public class Mixed16 : MonoBehaviour
    {
        public int i0, i1, i2, i3, i4;
        public float f0, f1, f2, f3, f4;
        public Vector3 position;
        public string label;
        public int[] values;
        public ScriptableObject reference;
        public int i5;
        public float f5;
    }

    // Two versions of one script: fields renamed, removed, added and of another type, arrays of another length.
    public class VersionOld : MonoBehaviour
    {
        public int kept;
        public float wasFloat;
        public short widened;
        public int[] values;
        public string label;
        public int removed;
        public Vector3 position;
        public IntPair[] pairs;
    }

    public class VersionNew : MonoBehaviour
    {
        public int kept;
        public int wasFloat;
        public int widened;
        public int[] values;
        public string label;
        public int added = 99;
        public Vector3 position;
        public IntPair[] pairs;
    }

    // A class name past 120 characters, referenced by a field.
    public class AReferencedScriptWhoseNameIsLongerThanTheOldFixedBufferOfOneHundredAndTwentyEightBytesCouldEverHoldWithoutCuttingItShortAtAll : ScriptableObject
    {
    }

    public class LongReference : MonoBehaviour
    {
        public AReferencedScriptWhoseNameIsLongerThanTheOldFixedBufferOfOneHundredAndTwentyEightBytesCouldEverHoldWithoutCuttingItShortAtAll target;
    }

    public class RemapReceiver : MonoBehaviour, ISerializationCallbackReceiver
    {
        public ScriptableObject target;
        public HoldsReference[] holders;
        public List<ScriptableObject> list;
        public ScriptableObject[] array;
        public GUIStyle style;
        public RectOffset offset;
        public int plain;
        [NonSerialized] public int beforeCalls;
        [NonSerialized] public int afterCalls;
        public void OnBeforeSerialize() { beforeCalls++; }
        public void OnAfterDeserialize() { afterCalls++; }
    }
}
