// One-word handles of the scripting runtime's objects, classes, methods, fields, types, images and domains.
// Engine code never sees the runtime's own types: it holds pointers to these opaque records (null = none).
// Strings, arrays and exceptions are objects of a known kind; AsManagedObject and ManagedHandleCast convert
// between the kinds (identity conversions).
#pragma once

struct ManagedObject;
struct ScriptingStringObject;
struct ManagedArrayObject;
struct ManagedExceptionObject;
struct ManagedClass;
struct ManagedMethod;
struct ManagedField;
struct ManagedType;
struct ManagedImage;
struct ManagedDomain;
struct ManagedThread;

typedef ScriptingStringObject* ManagedString;
typedef ManagedArrayObject* ManagedArray;
typedef ManagedExceptionObject* ManagedException;

template <class Handle>
inline ManagedObject* AsManagedObject(Handle* handle)
{
    return reinterpret_cast<ManagedObject*>(handle);
}
// An object handle as a handle of a known kind (ManagedString, ManagedArray, ManagedException).
template <class To>
inline To ManagedHandleCast(ManagedObject* object)
{
    return reinterpret_cast<To>(object);
}
