/* See iconv.h. Only UTF-8 is produced; the source is a Windows code page ("CPnnn",
 * "ASCII", "MacRoman") or "UTF-16LE". Each call converts its whole input. */
#include "iconv.h"
#include "localcharset.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* UTF-16LE input is handled on its own path: its bytes are copied as wide characters instead of
   going through MultiByteToWideChar. */
enum { kUtf16le = 1200 };

/* The handle keeps only the source code page, because the target is always UTF-8. */
typedef struct {
    UINT codePage;
} Converter;

static int SameName(const char* a, const char* b)
{
    return _stricmp(a, b) == 0;
}

/* Returns 0 for an unknown name. "CP" followed by a digit reads the decimal number after it, so
   "CP936" gives 936, while "CPx" gives 0. */
static UINT CodePageOf(const char* name)
{
    if (SameName(name, "UTF-16LE"))
        return kUtf16le;
    if (SameName(name, "UTF-8"))
        return CP_UTF8;
    if (SameName(name, "ASCII") || SameName(name, "US-ASCII"))
        return 20127;
    if (SameName(name, "MacRoman"))
        return 10000;
    if (_strnicmp(name, "CP", 2) == 0 && name[2] >= '0' && name[2] <= '9')
        return (UINT)strtoul(name + 2, NULL, 10);
    return 0;
}

iconv_t iconv_open(const char* tocode, const char* fromcode)
{
    UINT cp = CodePageOf(fromcode);
    /* Refuses any target other than UTF-8, an unknown source name, and a code page the system does
       not have installed. */
    if (!SameName(tocode, "UTF-8") || cp == 0 || (cp != kUtf16le && !IsValidCodePage(cp))) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    Converter* c = (Converter*)malloc(sizeof *c);
    if (!c) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    c->codePage = cp;
    return c;
}

size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft)
{
    const Converter* c = (const Converter*)cd;
    /* Null or empty input returns 0 without touching the output. */
    if (!inbuf || !*inbuf || *inbytesleft == 0)
        return 0;
    int wideLen;
    WCHAR* wide;
    if (c->codePage == kUtf16le) {
        /* An odd byte count cannot hold whole UTF-16 units. */
        if (*inbytesleft % 2 != 0) {
            errno = EINVAL;
            return (size_t)-1;
        }
        wideLen = (int)(*inbytesleft / 2);
        wide = (WCHAR*)malloc((size_t)wideLen * sizeof(WCHAR));
        if (!wide) {
            errno = ENOMEM;
            return (size_t)-1;
        }
        memcpy(wide, *inbuf, *inbytesleft);
    } else {
        /* This first call only measures. MB_ERR_INVALID_CHARS makes invalid input bytes fail here
           as EILSEQ, before anything is allocated. */
        wideLen = MultiByteToWideChar(c->codePage, MB_ERR_INVALID_CHARS, *inbuf, (int)*inbytesleft, NULL, 0);
        if (wideLen <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        wide = (WCHAR*)malloc((size_t)wideLen * sizeof(WCHAR));
        if (!wide) {
            errno = ENOMEM;
            return (size_t)-1;
        }
        MultiByteToWideChar(c->codePage, 0, *inbuf, (int)*inbytesleft, wide, wideLen);
    }
    int need = WideCharToMultiByte(CP_UTF8, 0, wide, wideLen, NULL, 0, NULL, NULL);
    if (need <= 0) {
        free(wide);
        errno = EILSEQ;
        return (size_t)-1;
    }
    /* All or nothing: if the output is too small, the call fails with E2BIG, and neither buffer
       nor count has moved. */
    if ((size_t)need > *outbytesleft) {
        free(wide);
        errno = E2BIG;
        return (size_t)-1;
    }
    WideCharToMultiByte(CP_UTF8, 0, wide, wideLen, *outbuf, need, NULL, NULL);
    free(wide);
    *inbuf += *inbytesleft;
    *inbytesleft = 0;
    *outbuf += need;
    *outbytesleft -= (size_t)need;
    /* Returns 0 only after the whole input is consumed and the pointers and counts have moved past
       it. */
    return 0;
}

int iconv_close(iconv_t cd)
{
    free(cd);
    return 0;
}

const char* locale_charset(void)
{
    /* Always UTF-8, whatever the system locale. */
    return "UTF-8";
}
