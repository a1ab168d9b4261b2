// Preloaded into a test to stand for a Qt built without ICU: opening an ICU converter always fails, so Qt
// knows only its own encodings (UTF-8, UTF-16, UTF-32, Latin-1 and the locale's) and no "windows-1252".

#include <unicode/ucnv.h>

U_CAPI UConverter* U_EXPORT2 ucnv_open(const char*, UErrorCode* err)
{
    *err = U_FILE_ACCESS_ERROR;
    return nullptr;
}
