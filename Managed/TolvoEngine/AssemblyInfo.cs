// TolvoEngine.dll: the facade that game assemblies reference; the types live in the module assemblies.
using System.Runtime.CompilerServices;

[assembly: TypeForwardedTo(typeof(TolvoEngine.Object))]
[assembly: TypeForwardedTo(typeof(TolvoEngine.TolvoException))]
[assembly: TypeForwardedTo(typeof(TolvoEngine.GCHandleUtility))]
