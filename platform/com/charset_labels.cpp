/*
 * Maps the charset label a page declares to the decoding to use. decoding_for_charset trims the
 * label with trim_blanks over ascii_whitespace, compares it with ascii_equal_ignoring_case against
 * each entry of a fixed table in order, and returns that entry's decoding, or null when none
 * matches.
 */
#include "platform/com/charset_labels.h"

#include <string>

#include "platform/base/ascii_text.h"

namespace {

// One table entry: a label, written in lower case, and the decoding it selects.
struct CharsetLabel {
  std::u16string_view label;
  CharsetDecoding decoding;
};

// The GBK labels decode as GB18030 (a superset of GBK and GB2312) that reads the byte 0x80 as
// the euro sign, as code page 936 and browsers do.
constexpr CharsetDecoding gbk{"GB18030", true};
// Shared by the three UTF-8 labels; it keeps its second member false where gbk's is true, and sets
// a third member that gbk leaves at its default.
constexpr CharsetDecoding utf8{"UTF-8", false, true};

// Labels follow what browsers accept: the Chinese labels decode as GB18030, Shift_JIS as
// Windows-31J, EUC-KR as Windows-949, and ISO-8859-1 and ASCII as Windows-1252. "unicode" is
// the stream's own name for UTF-16LE.
constexpr CharsetLabel labels[] = {
    {u"utf-8", utf8},
    {u"utf8", utf8},
    {u"unicode-1-1-utf-8", utf8},
    {u"gbk", gbk},
    {u"gb2312", gbk},
    {u"gb_2312", gbk},
    {u"gb_2312-80", gbk},
    {u"csgb2312", gbk},
    {u"cp936", gbk},
    {u"windows-936", gbk},
    {u"x-gbk", gbk},
    {u"chinese", gbk},
    {u"iso-ir-58", gbk},
    {u"gb18030", "GB18030"},
    {u"big5", "BIG5-HKSCS"},
    {u"big5-hkscs", "BIG5-HKSCS"},
    {u"cn-big5", "BIG5-HKSCS"},
    {u"csbig5", "BIG5-HKSCS"},
    {u"x-x-big5", "BIG5-HKSCS"},
    {u"shift_jis", "CP932"},
    {u"shift-jis", "CP932"},
    {u"sjis", "CP932"},
    {u"x-sjis", "CP932"},
    {u"ms_kanji", "CP932"},
    {u"csshiftjis", "CP932"},
    {u"windows-31j", "CP932"},
    {u"euc-jp", "EUC-JP"},
    {u"x-euc-jp", "EUC-JP"},
    {u"cseucpkdfmtjapanese", "EUC-JP"},
    {u"iso-2022-jp", "ISO-2022-JP"},
    {u"csiso2022jp", "ISO-2022-JP"},
    {u"euc-kr", "CP949"},
    {u"cseuckr", "CP949"},
    {u"korean", "CP949"},
    {u"windows-949", "CP949"},
    {u"ks_c_5601-1987", "CP949"},
    {u"ks_c_5601-1989", "CP949"},
    {u"ksc5601", "CP949"},
    {u"ksc_5601", "CP949"},
    {u"iso-ir-149", "CP949"},
    {u"iso-8859-1", "CP1252"},
    {u"iso8859-1", "CP1252"},
    {u"iso_8859-1", "CP1252"},
    {u"latin1", "CP1252"},
    {u"l1", "CP1252"},
    {u"ascii", "CP1252"},
    {u"us-ascii", "CP1252"},
    {u"cp819", "CP1252"},
    {u"ibm819", "CP1252"},
    {u"csisolatin1", "CP1252"},
    {u"windows-1252", "CP1252"},
    {u"cp1252", "CP1252"},
    {u"x-cp1252", "CP1252"},
    {u"iso-8859-2", "ISO-8859-2"},
    {u"latin2", "ISO-8859-2"},
    {u"iso-8859-3", "ISO-8859-3"},
    {u"iso-8859-4", "ISO-8859-4"},
    {u"iso-8859-5", "ISO-8859-5"},
    {u"iso-8859-6", "ISO-8859-6"},
    {u"iso-8859-7", "ISO-8859-7"},
    {u"iso-8859-8", "ISO-8859-8"},
    {u"iso-8859-10", "ISO-8859-10"},
    {u"iso-8859-13", "ISO-8859-13"},
    {u"iso-8859-14", "ISO-8859-14"},
    {u"iso-8859-15", "ISO-8859-15"},
    {u"latin9", "ISO-8859-15"},
    {u"iso-8859-16", "ISO-8859-16"},
    {u"windows-874", "CP874"},
    {u"tis-620", "CP874"},
    {u"windows-1250", "CP1250"},
    {u"windows-1251", "CP1251"},
    {u"windows-1253", "CP1253"},
    {u"windows-1254", "CP1254"},
    {u"windows-1255", "CP1255"},
    {u"windows-1256", "CP1256"},
    {u"windows-1257", "CP1257"},
    {u"windows-1258", "CP1258"},
    {u"cp1250", "CP1250"},
    {u"cp1251", "CP1251"},
    {u"koi8-r", "KOI8-R"},
    {u"koi8-u", "KOI8-U"},
    {u"ibm866", "CP866"},
    {u"macintosh", "MACINTOSH"},
    {u"utf-16", "UTF-16LE"},
    {u"utf-16le", "UTF-16LE"},
    {u"unicode", "UTF-16LE"},
    {u"utf-16be", "UTF-16BE"},
    {u"unicodefffe", "UTF-16BE"},
};

}  // namespace

// Returns a pointer into the namespace-scope table, so it stays valid for the whole program;
// callers must handle null for a label the table lacks.
const CharsetDecoding* decoding_for_charset(std::u16string_view label) {
  // Trimmed first, so a label padded with the blanks of ascii_whitespace still finds its entry.
  label = trim_blanks(label, ascii_whitespace);
  // Every label in the table is distinct, so the first match is the only one: "latin1" yields the
  // CP1252 entry.
  for (const CharsetLabel& entry : labels) {
    if (ascii_equal_ignoring_case(entry.label, label)) return &entry.decoding;
  }
  // No entry is empty, so a label that trims to nothing ends here too.
  return nullptr;
}
