#include "platform/codepage/charset_labels.h"

#include <algorithm>
#include <string>

#include "platform/base/ascii_text.h"

namespace {

// The GBK labels decode as GB18030 (a superset of GBK and GB2312) that reads the byte 0x80 as
// the euro sign, as code page 936 and browsers do.
constexpr CharsetDecoding gbk{"GB18030", true};
constexpr CharsetDecoding utf8{"UTF-8", false, true};

// Labels follow what browsers accept: the Chinese labels decode as GBK or GB18030, Shift_JIS
// as Windows-31J (932), EUC-JP as 20932, EUC-KR as Windows-949 (its superset, as browsers
// read it), ISO-8859-1 and ASCII as Windows-1252. "unicode" is the stream's own name for
// UTF-16LE. The page recoding has no code page for the stream's UTF-16, ISO-2022-JP, KOI8,
// IBM866, Macintosh, Big5-HKSCS and the ISO-8859 parts the system lacks (10, 14, 16).
constexpr Charset charsets[] = {
    {"utf-8", CP_UTF8, utf8},
    {"utf8", CP_UTF8, utf8},
    {"unicode-1-1-utf-8", CP_UTF8, utf8},
    {"gbk", 936, gbk},
    {"gb2312", 936, gbk},
    {"gb_2312", 936, gbk},
    {"gb_2312-80", 936, gbk},
    {"csgb2312", 936, gbk},
    {"cp936", 936, gbk},
    {"windows-936", 936, gbk},
    {"x-gbk", 936, gbk},
    {"chinese", 936, gbk},
    {"iso-ir-58", 936, gbk},
    {"gb18030", CP_GB18030, {"GB18030"}},
    {"big5", 950, {"BIG5-HKSCS"}},
    {"cn-big5", 950, {"BIG5-HKSCS"}},
    {"csbig5", 950, {"BIG5-HKSCS"}},
    {"x-x-big5", 950, {"BIG5-HKSCS"}},
    {"shift_jis", 932, {"CP932"}},
    {"shift-jis", 932, {"CP932"}},
    {"sjis", 932, {"CP932"}},
    {"x-sjis", 932, {"CP932"}},
    {"ms_kanji", 932, {"CP932"}},
    {"csshiftjis", 932, {"CP932"}},
    {"windows-31j", 932, {"CP932"}},
    {"euc-jp", 20932, {"EUC-JP"}},
    {"x-euc-jp", 20932, {"EUC-JP"}},
    {"cseucpkdfmtjapanese", 20932, {"EUC-JP"}},
    {"euc-kr", 949, {"CP949"}},
    {"cseuckr", 949, {"CP949"}},
    {"korean", 949, {"CP949"}},
    {"windows-949", 949, {"CP949"}},
    {"ks_c_5601-1987", 949, {"CP949"}},
    {"ks_c_5601-1989", 949, {"CP949"}},
    {"ksc5601", 949, {"CP949"}},
    {"ksc_5601", 949, {"CP949"}},
    {"iso-ir-149", 949, {"CP949"}},
    {"iso-8859-1", 1252, {"CP1252"}},
    {"iso8859-1", 1252, {"CP1252"}},
    {"iso_8859-1", 1252, {"CP1252"}},
    {"latin1", 1252, {"CP1252"}},
    {"l1", 1252, {"CP1252"}},
    {"ascii", 1252, {"CP1252"}},
    {"us-ascii", 1252, {"CP1252"}},
    {"cp819", 1252, {"CP1252"}},
    {"ibm819", 1252, {"CP1252"}},
    {"csisolatin1", 1252, {"CP1252"}},
    {"iso-8859-2", 28592, {"ISO-8859-2"}},
    {"latin2", 28592, {"ISO-8859-2"}},
    {"iso-8859-3", 28593, {"ISO-8859-3"}},
    {"iso-8859-4", 28594, {"ISO-8859-4"}},
    {"iso-8859-5", 28595, {"ISO-8859-5"}},
    {"iso-8859-6", 28596, {"ISO-8859-6"}},
    {"iso-8859-7", 28597, {"ISO-8859-7"}},
    {"iso-8859-8", 28598, {"ISO-8859-8"}},
    {"iso-8859-9", 28599, {"ISO-8859-9"}},
    {"iso-8859-13", 28603, {"ISO-8859-13"}},
    {"iso-8859-15", 28605, {"ISO-8859-15"}},
    {"latin9", 28605, {"ISO-8859-15"}},
    {"windows-874", 874, {"CP874"}},
    {"tis-620", 874, {"CP874"}},
    {"windows-1250", 1250, {"CP1250"}},
    {"cp1250", 1250, {"CP1250"}},
    {"windows-1251", 1251, {"CP1251"}},
    {"cp1251", 1251, {"CP1251"}},
    {"windows-1252", 1252, {"CP1252"}},
    {"cp1252", 1252, {"CP1252"}},
    {"x-cp1252", 1252, {"CP1252"}},
    {"windows-1253", 1253, {"CP1253"}},
    {"windows-1254", 1254, {"CP1254"}},
    {"windows-1255", 1255, {"CP1255"}},
    {"windows-1256", 1256, {"CP1256"}},
    {"windows-1257", 1257, {"CP1257"}},
    {"windows-1258", 1258, {"CP1258"}},
    {"big5-hkscs", 0, {"BIG5-HKSCS"}},
    {"iso-2022-jp", 0, {"ISO-2022-JP"}},
    {"csiso2022jp", 0, {"ISO-2022-JP"}},
    {"iso-8859-10", 0, {"ISO-8859-10"}},
    {"iso-8859-14", 0, {"ISO-8859-14"}},
    {"iso-8859-16", 0, {"ISO-8859-16"}},
    {"koi8-r", 0, {"KOI8-R"}},
    {"koi8-u", 0, {"KOI8-U"}},
    {"ibm866", 0, {"CP866"}},
    {"macintosh", 0, {"MACINTOSH"}},
    {"utf-16", 0, {"UTF-16LE"}},
    {"utf-16le", 0, {"UTF-16LE"}},
    {"unicode", 0, {"UTF-16LE"}},
    {"utf-16be", 0, {"UTF-16BE"}},
    {"unicodefffe", 0, {"UTF-16BE"}},
};

}  // namespace

const Charset* charset_of_label(std::string_view label) {
  label = trim_blanks<char>(label, ascii_whitespace);
  const auto found = std::find_if(std::begin(charsets), std::end(charsets), [&](const Charset& c) {
    return ascii_equal_ignoring_case(c.label, label);
  });
  return found == std::end(charsets) ? nullptr : found;
}

const Charset* charset_of_label(std::u16string_view label) {
  // Every label is ASCII; a label with a unit beyond it is none of them.
  if (std::any_of(label.begin(), label.end(), [](char16_t unit) { return unit >= 0x80; })) {
    return nullptr;
  }
  return charset_of_label(std::string(label.begin(), label.end()));
}
