/* The engine-specific entry points of the Mono runtime library the player loads ("libmono.so",
 * "libmonobdwgc-2.0.so"), plus the few standard ones Debian's headers no longer declare. The library itself is
 * this folder's shim over Debian's Boehm runtime (libmonoboehm-2.0.so.1); the player never links it and binds
 * every name at run time. Shared by the shim (definitions) and the engine's function table (slot types). */
#ifndef TOLVO_MONO_RUNTIME_H
#define TOLVO_MONO_RUNTIME_H

#include <stdint.h>

#include <mono/jit/jit.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/environment.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/profiler.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/threads.h>
#include <mono/metadata/tokentype.h>
#include <mono/utils/mono-dl-fallback.h>
#include <mono/utils/mono-logger.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Exported by the runtime but no longer declared by its public headers. */
char* mono_pmip(void* ip);
int mono_parse_default_optimizations(const char* p);
void mono_set_defaults(int verbose_level, uint32_t opts);
typedef void (*MonoLegacyProfileFunc)(MonoProfiler* prof);
typedef void (*MonoLegacyProfileGCFunc)(MonoProfiler* prof, int event, int generation);
typedef void (*MonoLegacyProfileGCResizeFunc)(MonoProfiler* prof, int64_t new_size);
void mono_profiler_install(MonoProfiler* prof, MonoLegacyProfileFunc shutdown_callback);
void mono_profiler_install_gc(MonoLegacyProfileGCFunc callback, MonoLegacyProfileGCResizeFunc heap_resize_callback);
void mono_profiler_set_events(int events);

/* Standard names that Debian's build does not export; the shim supplies them. */
void mono_thread_suspend_all_other_threads(void);
void mono_thread_pool_cleanup(void);
void mono_threads_set_shutting_down(void);
void mono_verifier_set_mode(int mode);
void mono_security_set_mode(int mode);
/* -1: user data is never stored inside the class; read it with mono_class_get_userdata. */
int mono_class_get_userdata_offset(void);
void* mono_class_get_userdata(MonoClass* klass);
void mono_class_set_userdata(MonoClass* klass, void* userdata);
mono_bool mono_class_is_blittable(MonoClass* klass);
/* Generic type definition (open, not constructed) and constructed generic instance. */
mono_bool mono_class_is_generic(MonoClass* klass);
mono_bool mono_class_is_inflated(MonoClass* klass);
typedef const char* (*MonoFindPluginCallback)(const char* name);
void mono_set_find_plugin_callback(MonoFindPluginCallback callback);
void mono_runtime_unhandled_exception_policy_set(int policy);
mono_bool mono_assembly_name_parse(const char* name, MonoAssemblyName* aname);
/* Folders, each followed by a NUL byte, the list ended by one more NUL byte. */
void mono_set_assemblies_path_null_separated(const char* paths);
mono_bool mono_gchandle_is_in_domain(uint32_t gchandle, MonoDomain* domain);
void mono_thread_push_appdomain_ref(MonoDomain* domain);
void mono_thread_pop_appdomain_ref(void);
/* One constructed attribute per call; *iter starts at null. Null after the last. */
MonoObject* mono_custom_attrs_get_attrs(MonoCustomAttrInfo* ainfo, void** iter);

/* Engine-specific entry points. */
/* Shuts the JIT down at quit without waiting for the collector's threads to join. */
void mono_tolvo_jit_cleanup(MonoDomain* domain);
void mono_tolvo_socket_security_enabled_set(mono_bool enabled);
void mono_tolvo_runtime_set_main_args(int argc, const char* argv[]);
MonoString* mono_tolvo_string_empty_wrapper(void);
MonoArray* mono_tolvo_array_new_2d(MonoDomain* domain, MonoClass* element_class, uintptr_t length0, uintptr_t length1);
MonoArray* mono_tolvo_array_new_3d(MonoDomain* domain, MonoClass* element_class, uintptr_t length0, uintptr_t length1,
                                   uintptr_t length2);
mono_bool tolvo_mono_method_is_generic(MonoMethod* method);
mono_bool tolvo_mono_method_is_inflated(MonoMethod* method);
MonoClass* mono_tolvo_class_get(MonoImage* image, uint32_t type_token);
void mono_tolvo_set_embeddinghostname(const char* name);
mono_bool mono_tolvo_class_is_interface(MonoClass* klass);
mono_bool mono_tolvo_class_is_abstract(MonoClass* klass);
void mono_tolvo_domain_set_config(MonoDomain* domain, const char* base_dir, const char* config_file_name);
void mono_tolvo_set_data_dir(const char* dir);
/* The loader's pending error as an exception, clearing it; null when there is none. */
MonoException* mono_tolvo_loader_get_last_error_and_error_prepare_exception(void);
typedef void (*MonoTolvoVPrintfFunc)(const char* format, va_list args);
void mono_tolvo_set_vprintf_func(MonoTolvoVPrintfFunc func);

/* Liveness walk: reports every object reachable from the given roots whose class is the filter class or
 * derives from it, each object once per walk, in batches of at most max_batch objects (0: 1024); each
 * from_root and from_statics call has reported all it reached before it returns. The walk follows instance
 * fields (inherited ones included), arrays of references and value-type fields holding references; thread and
 * context statics are not roots. */
typedef void (*MonoTolvoLivenessCallback)(MonoObject** objects, int count, void* user_data);
typedef struct MonoTolvoLivenessState MonoTolvoLivenessState;
void mono_tolvo_liveness_stop_gc_world(void);
void mono_tolvo_liveness_start_gc_world(void);
MonoTolvoLivenessState* mono_tolvo_liveness_calculation_begin(MonoClass* filter, uint32_t max_batch,
                                                              MonoTolvoLivenessCallback callback, void* user_data);
void mono_tolvo_liveness_calculation_from_root(MonoObject* root, MonoTolvoLivenessState* state);
/* Roots are the static fields of every class of every loaded assembly, constructed generic classes included. */
void mono_tolvo_liveness_calculation_from_statics(MonoTolvoLivenessState* state);
/* Reports what is still batched. */
void mono_tolvo_liveness_finalize(MonoTolvoLivenessState* state);
void mono_tolvo_liveness_calculation_end(MonoTolvoLivenessState* state);
void mono_tolvo_liveness_free_struct(MonoTolvoLivenessState* state);

MonoMethod* tolvo_mono_reflection_method_get_method(MonoReflectionMethod* method);
/* Memory snapshots are not captured by this runtime: null, and freeing null does nothing. */
void* mono_tolvo_capture_memory_snapshot(void);
void mono_tolvo_free_captured_memory_snapshot(void* snapshot);
/* Frees text the runtime handed out (mono_string_to_utf8, mono_type_get_name, mono_pmip). */
void mono_tolvo_g_free(void* p);

#ifdef __cplusplus
}
#endif

#endif
