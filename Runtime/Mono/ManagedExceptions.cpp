// Creating, raising and reading managed exceptions over gMono.
#include "Runtime/Mono/ManagedExceptions.h"

#include <climits>
#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"

const char* const kCouldNotExtractExceptionStringMessage = "Couldn't extract exception string from exception of type ";
const char* const kRequireNotNullMessage = "(null)";

namespace
{
const char* const kSystemNamespace = "System";

// The exception of the named class in the image, or System.Exception of corlib when the class is missing.
ManagedException NewException(MonoImage* image, const char* nameSpace, const char* className, const char* message)
{
    if (image == nullptr || gMono.mono_class_from_name(image, nameSpace, className) == nullptr)
    {
        image = gMono.mono_get_corlib();
        nameSpace = kSystemNamespace;
        className = "Exception";
    }
    return FromMono(gMono.mono_exception_from_name_msg(image, nameSpace, className, message));
}

MonoImage* FirstAssemblyImage()
{
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr || manager->GetAssemblyCount() == 0)
        return nullptr;
    return ToMono(manager->GetAssemblyImage(0));
}

ManagedException CreateSystemExceptionV(const char* className, const char* format, va_list arguments)
{
    return CreateManagedExceptionV(kSystemNamespace, className, format, arguments);
}
} // namespace

void FormatManagedExceptionMessage(char* buffer, size_t capacity, const char* format, va_list arguments)
{
    if (capacity == 0)
        return;
    const int written = std::vsnprintf(buffer, capacity, format != nullptr ? format : "", arguments);
    if (written < 0)
    {
        buffer[0] = '\0';
        return;
    }
    size_t length = static_cast<size_t>(written) < capacity ? static_cast<size_t>(written) : capacity - 1;
    if (static_cast<size_t>(written) >= capacity)
    {
        // The runtime refuses a whole text that ends in a partial character: cut before it.
        size_t start = length;
        while (start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0)
        {
            const unsigned char lead = static_cast<unsigned char>(buffer[start - 1]);
            const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (need > 1 && length - (start - 1) < need)
                length = start - 1;
        }
    }
    buffer[length] = '\0';
}

ManagedException CreateManagedExceptionV(const char* nameSpace, const char* className, const char* format,
                                         va_list arguments)
{
    char message[kManagedExceptionMessageBufferSize];
    FormatManagedExceptionMessage(message, sizeof(message), format, arguments);
    return NewException(gMono.mono_get_corlib(), nameSpace, className, message);
}

ManagedException CreateArgumentNullException(const char* parameterName)
{
    return FromMono(gMono.mono_get_exception_argument_null(parameterName));
}

#define TOLVO_SYSTEM_EXCEPTION_CREATOR(function, className)                                                    \
    ManagedException function(const char* format, ...)                                                         \
    {                                                                                                          \
        va_list arguments;                                                                                     \
        va_start(arguments, format);                                                                           \
        ManagedException exception = CreateSystemExceptionV(className, format, arguments);                     \
        va_end(arguments);                                                                                     \
        return exception;                                                                                      \
    }
TOLVO_SYSTEM_EXCEPTION_CREATOR(CreateArgumentException, "ArgumentException")
TOLVO_SYSTEM_EXCEPTION_CREATOR(CreateInvalidOperationException, "InvalidOperationException")
TOLVO_SYSTEM_EXCEPTION_CREATOR(CreateNullReferenceException, "NullReferenceException")
TOLVO_SYSTEM_EXCEPTION_CREATOR(CreateIndexOutOfRangeException, "IndexOutOfRangeException")
TOLVO_SYSTEM_EXCEPTION_CREATOR(CreateArgumentOutOfRangeException, "ArgumentOutOfRangeException")
#undef TOLVO_SYSTEM_EXCEPTION_CREATOR

ManagedException CreateTolvoExceptionV(const char* format, va_list arguments)
{
    char message[kManagedExceptionMessageBufferSize];
    FormatManagedExceptionMessage(message, sizeof(message), format, arguments);
    return NewException(FirstAssemblyImage(), "TolvoEngine", "TolvoException", message);
}

ManagedException CreateTolvoException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ManagedException exception = CreateTolvoExceptionV(format, arguments);
    va_end(arguments);
    return exception;
}

ManagedException CreateNullReferenceForObject(ManagedObject*)
{
    return NewException(gMono.mono_get_corlib(), kSystemNamespace, "NullReferenceException", "");
}

void RaiseManagedException(ManagedException exception)
{
#if defined(__SANITIZE_ADDRESS__)
    // The runtime unwinds past native frames without their epilogues; their stack stays poisoned otherwise.
    __asan_handle_no_return();
#endif
    gMono.mono_raise_exception(ToMono(exception));
    __builtin_unreachable();
}

void RaiseManagedExceptionV(const char* nameSpace, const char* className, const char* format, va_list arguments)
{
    RaiseManagedException(CreateManagedExceptionV(nameSpace, className, format, arguments));
}

void RaiseSystemExceptionV(const char* className, const char* format, va_list arguments)
{
    RaiseManagedException(CreateSystemExceptionV(className, format, arguments));
}

#define TOLVO_SYSTEM_EXCEPTION_RAISER(function, className)                                                     \
    void function(const char* format, ...)                                                                     \
    {                                                                                                          \
        va_list arguments;                                                                                     \
        va_start(arguments, format);                                                                           \
        ManagedException exception = CreateSystemExceptionV(className, format, arguments);                     \
        va_end(arguments);                                                                                     \
        RaiseManagedException(exception);                                                                      \
    }
TOLVO_SYSTEM_EXCEPTION_RAISER(RaiseArgumentException, "ArgumentException")
TOLVO_SYSTEM_EXCEPTION_RAISER(RaiseInvalidOperationException, "InvalidOperationException")
TOLVO_SYSTEM_EXCEPTION_RAISER(RaiseNullReferenceException, "NullReferenceException")
TOLVO_SYSTEM_EXCEPTION_RAISER(RaiseIndexOutOfRangeException, "IndexOutOfRangeException")
#undef TOLVO_SYSTEM_EXCEPTION_RAISER

void RaiseArgumentNullException(const char* parameterName)
{
    RaiseManagedException(CreateArgumentNullException(parameterName));
}

void RaiseTolvoException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ManagedException exception = CreateTolvoExceptionV(format, arguments);
    va_end(arguments);
    RaiseManagedException(exception);
}

void RaiseNullReferenceForObject(ManagedObject* wrapper)
{
    RaiseManagedException(CreateNullReferenceForObject(wrapper));
}

void* RequireNotNullPointer(const void* pointer)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("%s", kRequireNotNullMessage);
    return const_cast<void*>(pointer);
}

void ExtractFileAndLineFromStackTrace(std::string_view stackTrace, int32_t& line, CoreString& file)
{
    if (stackTrace.size() < 4)
        return;
    const size_t at = stackTrace.find("(at ");
    if (at == std::string_view::npos)
        return;
    const size_t pathStart = at + 4;
    const size_t colon = stackTrace.find(':', pathStart);
    if (colon == std::string_view::npos)
        return;
    CoreString path(stackTrace.data() + pathStart, colon - pathStart);
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\')
            path[i] = '/';
    // strtol's reading, within the text: optional sign, digits; anything else is 0; overflow clamps.
    size_t p = colon + 1;
    bool negative = false;
    if (p < stackTrace.size() && (stackTrace[p] == '-' || stackTrace[p] == '+'))
        negative = stackTrace[p++] == '-';
    int64_t value = 0;
    for (; p < stackTrace.size() && stackTrace[p] >= '0' && stackTrace[p] <= '9'; ++p)
    {
        value = value * 10 + (stackTrace[p] - '0');
        if (value > INT32_MAX)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    line = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
    file = path;
}

void PostprocessManagedStackTrace(const char* text, CoreString& out)
{
    const EngineManagedClasses* table = GetEngineManagedClassesOrNull();
    if (GetMonoManagerOrNull() == nullptr || table == nullptr ||
        table->GetMethod(kEngineClass_StackTraceUtility_PostprocessStacktrace) == nullptr)
        return;
    ManagedException exception = nullptr;
    CoreString result = Invoke_StackTraceUtility_PostprocessStacktrace(CoreString(text), true, &exception);
    if (exception == nullptr)
        out = result;
}

void ExtractManagedExceptionText(ManagedException exception, ManagedExceptionText& text)
{
    if (exception == nullptr)
        return;
    ManagedObject* message = nullptr;
    ManagedObject* stackTrace = nullptr;
    const EngineManagedClasses* table = GetEngineManagedClassesOrNull();
    if (GetMonoManagerOrNull() != nullptr && table != nullptr &&
        table->GetMethod(kEngineClass_StackTraceUtility_ExtractStringFromExceptionInternal) != nullptr)
    {
        ManagedException thrown = nullptr;
        Invoke_StackTraceUtility_ExtractStringFromExceptionInternal(AsManagedObject(exception), &message,
                                                                    &stackTrace, &thrown);
        if (thrown != nullptr)
        {
            CoreString report(kCouldNotExtractExceptionStringMessage);
            report += gMono.mono_class_get_name(gMono.mono_object_get_class(ToMono(AsManagedObject(exception))));
            report += " (another exception of class '";
            report += gMono.mono_class_get_name(gMono.mono_object_get_class(ToMono(AsManagedObject(thrown))));
            report += "' was thrown while processing the stack trace)";
            ErrorString(report.c_str());
            return;
        }
    }
    text.message = message != nullptr ? MonoStringToUtf8(ManagedHandleCast<ManagedString>(message)) : CoreString();
    text.consoleStackTrace =
        stackTrace != nullptr ? MonoStringToUtf8(ManagedHandleCast<ManagedString>(stackTrace)) : CoreString();
    text.handlerStackTrace = CoreString();
    text.errorNumber = 0;
    text.file = CoreString();
    text.line = -1;
    if (!text.consoleStackTrace.empty())
    {
        text.handlerStackTrace = text.consoleStackTrace;
        PostprocessManagedStackTrace(text.consoleStackTrace.c_str(), text.handlerStackTrace);
        ExtractFileAndLineFromStackTrace(
            std::string_view(text.handlerStackTrace.c_str(), text.handlerStackTrace.size()), text.line, text.file);
    }
}

void ReportManagedExceptionText(const ManagedExceptionText& text, int32_t contextInstanceID, const char* prefix,
                                bool runListeners)
{
    CoreString message(kMemTempAlloc);
    if (prefix != nullptr)
        message += prefix;
    message += text.message;
    LogEntry entry;
    entry.message = message.c_str();
    entry.handlerStackTrace = text.handlerStackTrace.c_str();
    entry.consoleStackTrace = text.consoleStackTrace.c_str();
    entry.errorNumber = text.errorNumber;
    entry.file = text.file.c_str();
    entry.line = text.line;
    entry.mode = kLogModeScriptError | kLogModeException | kLogModeDirect;
    entry.instanceID = contextInstanceID;
    entry.runListeners = runListeners;
    ReportLogEntry(entry);
}
