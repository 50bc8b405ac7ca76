// Reads of a managed stream on behalf of native files (ManagedStreamFile): each result is written to the
// native address the caller passes.
using System;
using System.IO;
using System.Runtime.InteropServices;

namespace TolvoEngine
{
    public static partial class ManagedStreamHelpers
    {
        internal static void ManagedStreamRead(byte[] buffer, int offset, int count, Stream stream,
                                               IntPtr returnValueAddress)
        {
            Marshal.WriteInt32(returnValueAddress, stream.Read(buffer, offset, count));
        }

        internal static void ManagedStreamSeek(long offset, int origin, Stream stream, IntPtr returnValueAddress)
        {
            Marshal.WriteInt64(returnValueAddress, stream.Seek(offset, (SeekOrigin)origin));
        }

        internal static void ManagedStreamLength(Stream stream, IntPtr returnValueAddress)
        {
            Marshal.WriteInt64(returnValueAddress, stream.Length);
        }
    }
}
