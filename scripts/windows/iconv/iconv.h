/* iconv for the Windows build: the conversions a workbook reader needs (a code page or
 * UTF-16LE to UTF-8), done by the system's code-page functions. Windows has no iconv. */
#ifndef PIAOBAO_WIN_ICONV_H
#define PIAOBAO_WIN_ICONV_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef void* iconv_t;
iconv_t iconv_open(const char* tocode, const char* fromcode);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);
#ifdef __cplusplus
}
#endif
#endif
