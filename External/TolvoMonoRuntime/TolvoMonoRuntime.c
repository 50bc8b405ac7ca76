/* The runtime library the player loads: Debian's Boehm Mono (libmonoboehm-2.0.so.1, a DT_NEEDED of this
 * library, so every standard name resolves through this library's handle) plus the names the engine binds
 * that Debian's build lacks. Forwarders where a public call exists, side tables where the runtime would keep
 * the data itself, honest no-ops where no caller relies on an effect. */
#define _GNU_SOURCE
#include "TolvoMonoRuntime.h"

#include <mono/metadata/attrdefs.h>

#include <dlfcn.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define SHIM_EXPORT __attribute__((visibility("default")))

/* Exported by the runtime, declared only in its internal headers. */
void* mono_vtable_get_static_field_data(MonoVTable* vt);
MonoClass* mono_vtable_class(MonoVTable* vt);

/* ---- pointer set and pointer map (open addressing, power-of-two tables) ---- */

typedef struct PointerTable
{
    void** keys;
    void** values; /* null for a set */
    size_t capacity;
    size_t count;
} PointerTable;

static size_t HashPointer(const void* p)
{
    uint64_t x = (uint64_t)(uintptr_t)p;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return (size_t)x;
}

static int TableGrow(PointerTable* table, int withValues)
{
    size_t capacity = table->capacity == 0 ? 64 : table->capacity * 2;
    void** keys = (void**)calloc(capacity, sizeof(void*));
    void** values = withValues ? (void**)calloc(capacity, sizeof(void*)) : NULL;
    if (keys == NULL || (withValues && values == NULL))
    {
        free(keys);
        free(values);
        return 0;
    }
    for (size_t i = 0; i < table->capacity; ++i)
    {
        void* key = table->keys[i];
        if (key == NULL)
            continue;
        size_t slot = HashPointer(key) & (capacity - 1);
        while (keys[slot] != NULL)
            slot = (slot + 1) & (capacity - 1);
        keys[slot] = key;
        if (withValues)
            values[slot] = table->values[i];
    }
    free(table->keys);
    free(table->values);
    table->keys = keys;
    table->values = values;
    table->capacity = capacity;
    return 1;
}

/* The slot of key, or of the empty place where it would go; -1 when the table cannot grow. */
static long TableFind(PointerTable* table, const void* key, int insertWithValues)
{
    if (insertWithValues >= 0 && (table->count + 1) * 2 > table->capacity && !TableGrow(table, insertWithValues))
        return -1;
    if (table->capacity == 0)
        return -1;
    size_t slot = HashPointer(key) & (table->capacity - 1);
    while (table->keys[slot] != NULL && table->keys[slot] != key)
        slot = (slot + 1) & (table->capacity - 1);
    return (long)slot;
}

/* 1 when key was added, 0 when it was already there (or memory ran out). */
static int SetInsert(PointerTable* set, void* key)
{
    long slot = TableFind(set, key, 0);
    if (slot < 0 || set->keys[slot] != NULL)
        return 0;
    set->keys[slot] = key;
    set->count++;
    return 1;
}

static void TableFree(PointerTable* table)
{
    free(table->keys);
    free(table->values);
    memset(table, 0, sizeof(*table));
}

/* ---- start-up ---- */

__attribute__((constructor)) static void TolvoMonoRuntimeConstructor(void)
{
    /* Boehm aborts when a native thread collects while the cooperative suspend protocol is on. */
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
    /* The player opens this library with local symbol scope; corlib's native helper library resolves the
     * runtime's symbols globally, so the runtime is promoted to the global scope. */
    dlopen("libmonoboehm-2.0.so.1", RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
    mono_dllmap_insert(NULL, "System.Native", NULL, "libmono-native.so.0", NULL);
}

/* ---- threads, security and shutdown ---- */

SHIM_EXPORT void mono_thread_suspend_all_other_threads(void) {}
SHIM_EXPORT void mono_thread_pool_cleanup(void) {}
SHIM_EXPORT void mono_threads_set_shutting_down(void) { mono_runtime_set_shutting_down(); }
SHIM_EXPORT void mono_verifier_set_mode(int mode) { (void)mode; }
SHIM_EXPORT void mono_security_set_mode(int mode) { (void)mode; }
SHIM_EXPORT void mono_tolvo_socket_security_enabled_set(mono_bool enabled) { (void)enabled; }
SHIM_EXPORT void mono_runtime_unhandled_exception_policy_set(int policy) { (void)policy; }
SHIM_EXPORT void mono_thread_push_appdomain_ref(MonoDomain* domain) { (void)domain; }
SHIM_EXPORT void mono_thread_pop_appdomain_ref(void) {}
SHIM_EXPORT void mono_tolvo_set_embeddinghostname(const char* name) { (void)name; }
SHIM_EXPORT void mono_tolvo_set_data_dir(const char* dir) { (void)dir; }

static MonoTolvoVPrintfFunc s_VPrintf;
SHIM_EXPORT void mono_tolvo_set_vprintf_func(MonoTolvoVPrintfFunc func) { s_VPrintf = func; }

SHIM_EXPORT void mono_tolvo_jit_cleanup(MonoDomain* domain)
{
    /* mono_jit_cleanup waits up to two seconds per collector thread for it to join; at quit the process ends
     * right after, so the runtime is only told that it shuts down and the finalizers are not waited for. */
    (void)domain;
    mono_runtime_set_shutting_down();
}

/* Every class that has a vtable (and so static storage) in a domain, in creation order: the statics walk
 * reads them, constructed generic classes included, which no metadata table lists. */
static pthread_mutex_t s_VTableLock = PTHREAD_MUTEX_INITIALIZER;
static MonoClass** s_VTableClasses;
static size_t s_VTableClassCount, s_VTableClassCapacity;
static MonoProfilerHandle s_Profiler;

static void OnVTableLoaded(MonoProfiler* profiler, MonoVTable* vtable)
{
    (void)profiler;
    MonoClass* klass = mono_vtable_class(vtable);
    pthread_mutex_lock(&s_VTableLock);
    if (s_VTableClassCount == s_VTableClassCapacity)
    {
        size_t capacity = s_VTableClassCapacity == 0 ? 1024 : s_VTableClassCapacity * 2;
        MonoClass** grown = (MonoClass**)realloc(s_VTableClasses, capacity * sizeof(MonoClass*));
        if (grown != NULL)
        {
            s_VTableClasses = grown;
            s_VTableClassCapacity = capacity;
        }
    }
    if (s_VTableClassCount < s_VTableClassCapacity)
        s_VTableClasses[s_VTableClassCount++] = klass;
    pthread_mutex_unlock(&s_VTableLock);
}

static void TrackVTables(void)
{
    if (s_Profiler != NULL)
        return;
    s_Profiler = mono_profiler_create(NULL);
    mono_profiler_set_vtable_loaded_callback(s_Profiler, OnVTableLoaded);
}

SHIM_EXPORT void mono_tolvo_runtime_set_main_args(int argc, const char* argv[])
{
    /* Called right before the root domain is created: from here on every vtable is seen. */
    TrackVTables();
    static const char* empty[] = {"", NULL};
    if (argv == NULL || argc <= 0)
    {
        mono_runtime_set_main_args(1, (char**)empty);
        return;
    }
    mono_runtime_set_main_args(argc, (char**)argv);
}

SHIM_EXPORT void mono_tolvo_domain_set_config(MonoDomain* domain, const char* base_dir, const char* config_file_name)
{
    mono_domain_set_config(domain, base_dir, config_file_name);
}

/* ---- native library lookup ---- */

static MonoFindPluginCallback s_FindPlugin;
static int s_FindPluginFallbackRegistered;

static void* FindPluginLoad(const char* name, int flags, char** err, void* user_data)
{
    (void)flags;
    (void)err;
    (void)user_data;
    if (s_FindPlugin == NULL || name == NULL)
        return NULL;
    const char* path = s_FindPlugin(name);
    if (path == NULL || path[0] == '\0' || strcmp(path, name) == 0)
        return NULL;
    return dlopen(path, RTLD_NOW);
}
static void* FindPluginSymbol(void* handle, const char* name, char** err, void* user_data)
{
    (void)err;
    (void)user_data;
    return dlsym(handle, name);
}
static void* FindPluginClose(void* handle, void* user_data)
{
    (void)user_data;
    dlclose(handle);
    return NULL;
}

SHIM_EXPORT void mono_set_find_plugin_callback(MonoFindPluginCallback callback)
{
    s_FindPlugin = callback;
    /* Fallback handlers run in registration order: the plug-in lookup goes before the engine's folder
     * fallback, which the engine registers after installing this callback. */
    if (!s_FindPluginFallbackRegistered)
    {
        s_FindPluginFallbackRegistered = 1;
        mono_dl_fallback_register(FindPluginLoad, FindPluginSymbol, FindPluginClose, NULL);
    }
}

SHIM_EXPORT void mono_set_assemblies_path_null_separated(const char* paths)
{
    if (paths == NULL)
        return;
    size_t total = 0;
    for (const char* p = paths; *p != '\0'; p += strlen(p) + 1)
        total += strlen(p) + 1;
    char* joined = (char*)malloc(total + 1);
    if (joined == NULL)
        return;
    size_t used = 0;
    for (const char* p = paths; *p != '\0'; p += strlen(p) + 1)
    {
        /* The runtime splits its path on ':'; a folder containing one cannot be expressed and is left out. */
        if (strchr(p, ':') != NULL)
            continue;
        if (used != 0)
            joined[used++] = ':';
        size_t length = strlen(p);
        memcpy(joined + used, p, length);
        used += length;
    }
    joined[used] = '\0';
    mono_set_assemblies_path(used != 0 ? joined : NULL);
    free(joined);
}

/* ---- classes ---- */

static pthread_rwlock_t s_UserDataLock = PTHREAD_RWLOCK_INITIALIZER;
static PointerTable s_UserData;

SHIM_EXPORT int mono_class_get_userdata_offset(void) { return -1; }

SHIM_EXPORT void* mono_class_get_userdata(MonoClass* klass)
{
    void* result = NULL;
    pthread_rwlock_rdlock(&s_UserDataLock);
    if (s_UserData.capacity != 0)
    {
        long slot = TableFind(&s_UserData, klass, -1);
        if (slot >= 0 && s_UserData.keys[slot] == klass)
            result = s_UserData.values[slot];
    }
    pthread_rwlock_unlock(&s_UserDataLock);
    return result;
}

SHIM_EXPORT void mono_class_set_userdata(MonoClass* klass, void* userdata)
{
    if (klass == NULL)
        return;
    pthread_rwlock_wrlock(&s_UserDataLock);
    long slot = TableFind(&s_UserData, klass, 1);
    if (slot >= 0)
    {
        if (s_UserData.keys[slot] == NULL)
        {
            s_UserData.keys[slot] = klass;
            s_UserData.count++;
        }
        s_UserData.values[slot] = userdata;
    }
    pthread_rwlock_unlock(&s_UserDataLock);
}

SHIM_EXPORT mono_bool mono_tolvo_class_is_interface(MonoClass* klass)
{
    return (mono_class_get_flags(klass) & MONO_TYPE_ATTR_INTERFACE) != 0;
}
SHIM_EXPORT mono_bool mono_tolvo_class_is_abstract(MonoClass* klass)
{
    return (mono_class_get_flags(klass) & MONO_TYPE_ATTR_ABSTRACT) != 0;
}
SHIM_EXPORT MonoClass* mono_tolvo_class_get(MonoImage* image, uint32_t type_token) { return mono_class_get(image, type_token); }

static int IsBlittableType(MonoType* type, int depth);

static int IsBlittableValueClass(MonoClass* klass, int depth)
{
    if (depth > 64)
        return 0;
    if (mono_class_is_enum(klass))
        return 1;
    void* iter = NULL;
    MonoClassField* field;
    while ((field = mono_class_get_fields(klass, &iter)) != NULL)
    {
        if (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC)
            continue;
        if (!IsBlittableType(mono_field_get_type(field), depth + 1))
            return 0;
    }
    return 1;
}

static int IsBlittableType(MonoType* type, int depth)
{
    switch (mono_type_get_type(type))
    {
        case MONO_TYPE_I1: case MONO_TYPE_U1: case MONO_TYPE_I2: case MONO_TYPE_U2:
        case MONO_TYPE_I4: case MONO_TYPE_U4: case MONO_TYPE_I8: case MONO_TYPE_U8:
        case MONO_TYPE_R4: case MONO_TYPE_R8: case MONO_TYPE_I: case MONO_TYPE_U:
        case MONO_TYPE_PTR: case MONO_TYPE_FNPTR:
            return 1;
        case MONO_TYPE_VALUETYPE:
            return IsBlittableValueClass(mono_class_from_mono_type(type), depth);
        default: /* bool and char marshal differently; references and generic instances are not blittable */
            return 0;
    }
}

/* Value types whose fields are all blittable (the interop definition); reference types are not. */
SHIM_EXPORT mono_bool mono_class_is_blittable(MonoClass* klass)
{
    if (klass == NULL || !mono_class_is_valuetype(klass))
        return 0;
    return IsBlittableValueClass(klass, 0);
}

/* Reads a bool property of a reflection object (Type.IsGenericTypeDefinition and the like). */
static int ReflectionBoolProperty(MonoObject* object, const char* name)
{
    if (object == NULL)
        return 0;
    MonoClass* klass = mono_object_get_class(object);
    MonoProperty* property = NULL;
    for (MonoClass* k = klass; k != NULL && property == NULL; k = mono_class_get_parent(k))
        property = mono_class_get_property_from_name(k, name);
    if (property == NULL)
        return 0;
    MonoMethod* getter = mono_property_get_get_method(property);
    if (getter == NULL)
        return 0;
    MonoObject* exception = NULL;
    MonoObject* boxed = mono_runtime_invoke(getter, object, NULL, &exception);
    if (exception != NULL || boxed == NULL)
        return 0;
    /* A boxed System.Boolean holds one byte: the bytes after it are not part of the value. */
    return *(const MonoBoolean*)mono_object_unbox(boxed) != 0;
}

/* The runtime names an open definition (and a class nested in one) with its parameters right after the
 * class's own name ("List`1" is "System.Collections.Generic.List<T>"). Compiler-generated names also hold '<'
 * ("<>c"), so only a parameter list that follows the class's own name counts. */
static int IsOpenGenericClass(MonoClass* klass)
{
    MonoType* type = mono_class_get_type(klass);
    if (mono_type_get_type(type) == MONO_TYPE_GENERICINST)
        return 0;
    const char* simple = mono_class_get_name(klass);
    size_t simpleLength = strcspn(simple, "`");
    char* name = mono_type_get_name(type);
    int open = 0;
    if (name != NULL && simpleLength != 0)
    {
        for (const char* at = strstr(name, simple); at != NULL && !open; at = strstr(at + 1, simple))
        {
            if (strncmp(at, simple, simpleLength) == 0 && at[simpleLength] == '<')
                open = 1;
        }
        if (!open && strchr(simple, '`') != NULL)
        {
            /* "Name`N": the type name drops the arity, so look for "Name<". */
            char* pattern = (char*)malloc(simpleLength + 2);
            if (pattern != NULL)
            {
                memcpy(pattern, simple, simpleLength);
                pattern[simpleLength] = '<';
                pattern[simpleLength + 1] = '\0';
                open = strstr(name, pattern) != NULL;
                free(pattern);
            }
        }
    }
    mono_free(name);
    return open;
}

SHIM_EXPORT mono_bool mono_class_is_generic(MonoClass* klass)
{
    return klass != NULL && IsOpenGenericClass(klass);
}
SHIM_EXPORT mono_bool mono_class_is_inflated(MonoClass* klass)
{
    return klass != NULL && mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST;
}
SHIM_EXPORT mono_bool tolvo_mono_method_is_generic(MonoMethod* method)
{
    if (method == NULL)
        return 0;
    return ReflectionBoolProperty((MonoObject*)mono_method_get_object(mono_domain_get(), method, NULL),
                                  "IsGenericMethodDefinition");
}
SHIM_EXPORT mono_bool tolvo_mono_method_is_inflated(MonoMethod* method)
{
    if (method == NULL)
        return 0;
    MonoObject* reflected = (MonoObject*)mono_method_get_object(mono_domain_get(), method, NULL);
    return ReflectionBoolProperty(reflected, "IsGenericMethod") &&
           !ReflectionBoolProperty(reflected, "IsGenericMethodDefinition");
}

SHIM_EXPORT MonoMethod* tolvo_mono_reflection_method_get_method(MonoReflectionMethod* method)
{
    if (method == NULL)
        return NULL;
    /* MonoReflectionMethod: the object header, then the runtime method. */
    MonoMethod* result;
    memcpy(&result, (const char*)method + sizeof(MonoObject), sizeof(result));
    return result;
}

/* ---- strings, arrays, handles, attributes ---- */

SHIM_EXPORT MonoString* mono_tolvo_string_empty_wrapper(void) { return mono_string_empty(mono_domain_get()); }

static MonoArray* NewArray(MonoDomain* domain, MonoClass* element_class, uintptr_t* lengths, uint32_t rank)
{
    if (domain == NULL || element_class == NULL)
        return NULL;
    MonoClass* array_class = mono_array_class_get(element_class, rank);
    if (array_class == NULL)
        return NULL;
    return mono_array_new_full(domain, array_class, lengths, NULL);
}
SHIM_EXPORT MonoArray* mono_tolvo_array_new_2d(MonoDomain* domain, MonoClass* element_class, uintptr_t length0,
                                                uintptr_t length1)
{
    uintptr_t lengths[2] = {length0, length1};
    return NewArray(domain, element_class, lengths, 2);
}
SHIM_EXPORT MonoArray* mono_tolvo_array_new_3d(MonoDomain* domain, MonoClass* element_class, uintptr_t length0,
                                                uintptr_t length1, uintptr_t length2)
{
    uintptr_t lengths[3] = {length0, length1, length2};
    return NewArray(domain, element_class, lengths, 3);
}

SHIM_EXPORT mono_bool mono_gchandle_is_in_domain(uint32_t gchandle, MonoDomain* domain)
{
    MonoObject* target = mono_gchandle_get_target(gchandle);
    return target == NULL || mono_object_get_domain(target) == domain;
}

SHIM_EXPORT mono_bool mono_assembly_name_parse(const char* name, MonoAssemblyName* aname)
{
    /* The public API can only allocate a parsed name, not fill the caller's record: refuse. */
    (void)name;
    (void)aname;
    return 0;
}

SHIM_EXPORT MonoObject* mono_custom_attrs_get_attrs(MonoCustomAttrInfo* ainfo, void** iter)
{
    if (ainfo == NULL || iter == NULL)
        return NULL;
    MonoArray* attributes = mono_custom_attrs_construct(ainfo);
    uintptr_t index = (uintptr_t)*iter;
    if (attributes == NULL || index >= mono_array_length(attributes))
        return NULL;
    *iter = (void*)(index + 1);
    return *(MonoObject**)mono_array_addr_with_size(attributes, sizeof(MonoObject*), index);
}

SHIM_EXPORT MonoException* mono_tolvo_loader_get_last_error_and_error_prepare_exception(void)
{
    /* Debian's runtime raises loader errors as exceptions at the failing call; nothing stays pending. */
    return NULL;
}

SHIM_EXPORT void* mono_tolvo_capture_memory_snapshot(void) { return NULL; }
SHIM_EXPORT void mono_tolvo_free_captured_memory_snapshot(void* snapshot) { (void)snapshot; }
SHIM_EXPORT void mono_tolvo_g_free(void* p) { mono_free(p); }

/* ---- liveness ---- */

struct MonoTolvoLivenessState
{
    MonoClass* filter;
    uint32_t maxBatch;
    MonoTolvoLivenessCallback callback;
    void* userData;
    PointerTable visitedObjects;
    PointerTable visitedClasses;
    MonoObject** pending; /* objects still to walk */
    size_t pendingCount, pendingCapacity;
    MonoClass** classes; /* classes whose statics are still to walk */
    size_t classCount, classCapacity;
    MonoObject** batch;
    uint32_t batchCount;
};

static int GrowArray(void** data, size_t* capacity, size_t element)
{
    size_t next = *capacity == 0 ? 256 : *capacity * 2;
    void* grown = realloc(*data, next * element);
    if (grown == NULL)
        return 0;
    *data = grown;
    *capacity = next;
    return 1;
}

static void QueueClass(MonoTolvoLivenessState* state, MonoClass* klass)
{
    if (klass == NULL || !SetInsert(&state->visitedClasses, klass))
        return;
    if (state->classCount == state->classCapacity &&
        !GrowArray((void**)&state->classes, &state->classCapacity, sizeof(MonoClass*)))
        return;
    state->classes[state->classCount++] = klass;
}

static void QueueObject(MonoTolvoLivenessState* state, MonoObject* object)
{
    if (object == NULL || !SetInsert(&state->visitedObjects, object))
        return;
    if (state->pendingCount == state->pendingCapacity &&
        !GrowArray((void**)&state->pending, &state->pendingCapacity, sizeof(MonoObject*)))
        return;
    state->pending[state->pendingCount++] = object;
}

/* Reports the batched objects. The callback gets its own copy, so it may start further walks from roots
 * (which batch again) while it reads. */
static void FlushBatch(MonoTolvoLivenessState* state)
{
    uint32_t count = state->batchCount;
    if (count == 0)
        return;
    state->batchCount = 0;
    if (state->callback == NULL)
        return;
    MonoObject** objects = (MonoObject**)malloc(count * sizeof(MonoObject*));
    if (objects == NULL)
    {
        state->callback(state->batch, (int)count, state->userData);
        return;
    }
    memcpy(objects, state->batch, count * sizeof(MonoObject*));
    state->callback(objects, (int)count, state->userData);
    free(objects);
}

static int IsReferenceKind(MonoType* type)
{
    switch (mono_type_get_type(type))
    {
        case MONO_TYPE_CLASS: case MONO_TYPE_OBJECT: case MONO_TYPE_STRING:
        case MONO_TYPE_SZARRAY: case MONO_TYPE_ARRAY:
            return 1;
        case MONO_TYPE_GENERICINST:
            return !mono_class_is_valuetype(mono_class_from_mono_type(type));
        default:
            return 0;
    }
}

static int IsStructKind(MonoType* type)
{
    int kind = mono_type_get_type(type);
    if (kind == MONO_TYPE_VALUETYPE)
        return !mono_class_is_enum(mono_class_from_mono_type(type));
    return kind == MONO_TYPE_GENERICINST && mono_class_is_valuetype(mono_class_from_mono_type(type));
}

static void WalkStruct(MonoTolvoLivenessState* state, MonoClass* klass, const char* data, int depth);

/* The instance fields of klass (and its bases) stored at base, where base + field offset is the field. */
static void WalkFields(MonoTolvoLivenessState* state, MonoClass* klass, const char* base, int depth)
{
    for (MonoClass* k = klass; k != NULL; k = mono_class_get_parent(k))
    {
        void* iter = NULL;
        MonoClassField* field;
        while ((field = mono_class_get_fields(k, &iter)) != NULL)
        {
            if (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC)
                continue;
            MonoType* type = mono_field_get_type(field);
            const char* address = base + mono_field_get_offset(field);
            if (IsReferenceKind(type))
            {
                MonoObject* value;
                memcpy(&value, address, sizeof(value));
                QueueObject(state, value);
                if (mono_type_get_type(type) == MONO_TYPE_GENERICINST)
                    QueueClass(state, mono_class_from_mono_type(type));
            }
            else if (IsStructKind(type))
            {
                MonoClass* fieldClass = mono_class_from_mono_type(type);
                QueueClass(state, fieldClass);
                WalkStruct(state, fieldClass, address, depth + 1);
            }
        }
        if (mono_class_is_valuetype(k))
            break;
    }
}

/* A struct's field offsets count from the start of its boxed form, header included. */
static void WalkStruct(MonoTolvoLivenessState* state, MonoClass* klass, const char* data, int depth)
{
    if (depth > 64)
        return;
    WalkFields(state, klass, data - sizeof(MonoObject), depth);
}

static void WalkObject(MonoTolvoLivenessState* state, MonoObject* object)
{
    MonoClass* klass = mono_object_get_class(object);
    QueueClass(state, klass);
    if (state->filter == NULL || mono_class_is_subclass_of(klass, state->filter, 0))
    {
        state->batch[state->batchCount++] = object;
        if (state->batchCount == state->maxBatch)
            FlushBatch(state);
    }
    if (mono_class_get_rank(klass) > 0)
    {
        MonoClass* element = mono_class_get_element_class(klass);
        MonoArray* array = (MonoArray*)object;
        uintptr_t length = mono_array_length(array);
        int size = mono_array_element_size(klass);
        if (!mono_class_is_valuetype(element))
        {
            for (uintptr_t i = 0; i < length; ++i)
                QueueObject(state, *(MonoObject**)mono_array_addr_with_size(array, sizeof(MonoObject*), i));
        }
        else if (!mono_class_is_enum(element) && size > 0)
        {
            for (uintptr_t i = 0; i < length; ++i)
                WalkStruct(state, element, mono_array_addr_with_size(array, size, i), 0);
        }
        return;
    }
    if (klass == mono_get_string_class())
        return;
    WalkFields(state, klass, (const char*)object, 0);
}

static void Drain(MonoTolvoLivenessState* state)
{
    while (state->pendingCount != 0)
        WalkObject(state, state->pending[--state->pendingCount]);
}

/* The static fields of one class, read straight from its static storage (no class constructor runs). */
static void WalkStatics(MonoTolvoLivenessState* state, MonoClass* klass)
{
    if (IsOpenGenericClass(klass))
        return; /* an open definition has no statics */
    void* iter = NULL;
    MonoClassField* field;
    MonoVTable* vtable = NULL;
    while ((field = mono_class_get_fields(klass, &iter)) != NULL)
    {
        uint32_t flags = mono_field_get_flags(field);
        if (!(flags & MONO_FIELD_ATTR_STATIC) || (flags & MONO_FIELD_ATTR_LITERAL))
            continue;
        MonoType* type = mono_field_get_type(field);
        int reference = IsReferenceKind(type);
        int structure = IsStructKind(type);
        if (!reference && !structure)
            continue;
        if (vtable == NULL)
        {
            vtable = mono_class_vtable(mono_domain_get(), klass);
            if (vtable == NULL)
                return;
        }
        const char* storage = (const char*)mono_vtable_get_static_field_data(vtable);
        if (storage == NULL)
            return;
        /* Thread and context statics live outside the class's storage (their offset is -1). */
        const int offset = mono_field_get_offset(field);
        if (offset < 0)
            continue;
        const char* address = storage + offset;
        if (reference)
        {
            MonoObject* value;
            memcpy(&value, address, sizeof(value));
            QueueObject(state, value);
            if (mono_type_get_type(type) == MONO_TYPE_GENERICINST)
                QueueClass(state, mono_class_from_mono_type(type));
        }
        else
        {
            MonoClass* fieldClass = mono_class_from_mono_type(type);
            QueueClass(state, fieldClass);
            WalkStruct(state, fieldClass, address, 0);
        }
    }
}

SHIM_EXPORT void mono_tolvo_liveness_stop_gc_world(void) {}
SHIM_EXPORT void mono_tolvo_liveness_start_gc_world(void) {}

SHIM_EXPORT MonoTolvoLivenessState* mono_tolvo_liveness_calculation_begin(MonoClass* filter, uint32_t max_batch,
                                                                          MonoTolvoLivenessCallback callback,
                                                                          void* user_data)
{
    MonoTolvoLivenessState* state = (MonoTolvoLivenessState*)calloc(1, sizeof(MonoTolvoLivenessState));
    if (state == NULL)
        return NULL;
    state->filter = filter;
    state->maxBatch = max_batch == 0 ? 1024 : max_batch;
    state->callback = callback;
    state->userData = user_data;
    state->batch = (MonoObject**)calloc(state->maxBatch, sizeof(MonoObject*));
    if (state->batch == NULL)
    {
        free(state);
        return NULL;
    }
    return state;
}

SHIM_EXPORT void mono_tolvo_liveness_calculation_from_root(MonoObject* root, MonoTolvoLivenessState* state)
{
    if (state == NULL)
        return;
    QueueObject(state, root);
    Drain(state);
    /* Everything reached from this root is reported before the call returns. */
    FlushBatch(state);
}

SHIM_EXPORT void mono_tolvo_liveness_calculation_from_statics(MonoTolvoLivenessState* state)
{
    if (state == NULL)
        return;
    pthread_mutex_lock(&s_VTableLock);
    for (size_t i = 0; i < s_VTableClassCount; ++i)
        QueueClass(state, s_VTableClasses[i]);
    pthread_mutex_unlock(&s_VTableLock);
    /* Walking objects discovers more classes (field types, generic instances), whose statics join in turn. */
    for (size_t next = 0; next < state->classCount; ++next)
    {
        WalkStatics(state, state->classes[next]);
        Drain(state);
    }
    FlushBatch(state);
}

SHIM_EXPORT void mono_tolvo_liveness_finalize(MonoTolvoLivenessState* state)
{
    if (state != NULL)
        FlushBatch(state);
}

SHIM_EXPORT void mono_tolvo_liveness_calculation_end(MonoTolvoLivenessState* state)
{
    if (state != NULL)
        FlushBatch(state);
}

SHIM_EXPORT void mono_tolvo_liveness_free_struct(MonoTolvoLivenessState* state)
{
    if (state == NULL)
        return;
    TableFree(&state->visitedObjects);
    TableFree(&state->visitedClasses);
    free(state->pending);
    free(state->classes);
    free(state->batch);
    free(state);
}
