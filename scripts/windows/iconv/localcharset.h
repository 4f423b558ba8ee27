/* Declared for readers that ask for the locale's character set; Windows programs
 * work in UTF-8 here. */
#ifndef PIAOBAO_WIN_LOCALCHARSET_H
#define PIAOBAO_WIN_LOCALCHARSET_H
#ifdef __cplusplus
extern "C" {
#endif
const char* locale_charset(void);
#ifdef __cplusplus
}
#endif
#endif
