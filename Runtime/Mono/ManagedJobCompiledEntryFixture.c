/* A compiled job entry written in C, as a job compiler would emit it: it reports an exception and expects never
   to come back from the report. */
#include <stdint.h>

void ReportCompiledJobException(const char* exceptionType, const char* message);

static volatile int s_RanPastReport;

void TolvoThrowingCompiledJob(void* jobData, void* additional, void* header, void* ranges, int32_t jobIndex)
{
    (void)additional;
    (void)header;
    (void)ranges;
    ((int32_t*)jobData)[0] = jobIndex;
    ReportCompiledJobException("InvalidOperationException", "thrown from a compiled job");
    s_RanPastReport = 1;
}

int TolvoCompiledJobRanPastReport(void)
{
    return s_RanPastReport;
}
