// Debian's SimpleIni keeps its implementation behind SI_IMPLEMENTATION and ships it as
// a library; the Windows build makes that library from this file: the instances the
// program uses, with the settings it includes the header with (core/datafolder.cpp).
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

template class CSimpleIniTempl<char, SI_NoCase<char>, SI_ConvertA<char>>;
template class CSimpleIniTempl<char, SI_Case<char>, SI_ConvertA<char>>;
