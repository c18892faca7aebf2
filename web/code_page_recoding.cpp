#include "web/code_page_recoding.h"

#include "platform/base/ascii_text.h"
#include "platform/codepage/code_page_text.h"
#include "regex/automation_text.h"

namespace {

struct CharsetCodePage {
  std::string_view label;
  UINT code_page;
};

// The labels browsers accept for these charsets, each with the code page that decodes it as
// the stream does: the GBK labels as code page 936, Shift_JIS as 932, EUC-JP as 20932, EUC-KR
// as 949 (its superset, as browsers read it), ISO-8859-1 and ASCII as windows-1252. The
// ISO-8859 parts the system has no code page for (10, 14, 16) are left out.
constexpr CharsetCodePage charsets[] = {
    {"utf-8", CP_UTF8},
    {"utf8", CP_UTF8},
    {"unicode-1-1-utf-8", CP_UTF8},
    {"gbk", 936},
    {"gb2312", 936},
    {"gb_2312", 936},
    {"gb_2312-80", 936},
    {"csgb2312", 936},
    {"cp936", 936},
    {"windows-936", 936},
    {"x-gbk", 936},
    {"chinese", 936},
    {"iso-ir-58", 936},
    {"gb18030", CP_GB18030},
    {"big5", 950},
    {"cn-big5", 950},
    {"csbig5", 950},
    {"x-x-big5", 950},
    {"shift_jis", 932},
    {"shift-jis", 932},
    {"sjis", 932},
    {"x-sjis", 932},
    {"ms_kanji", 932},
    {"csshiftjis", 932},
    {"windows-31j", 932},
    {"euc-jp", 20932},
    {"x-euc-jp", 20932},
    {"cseucpkdfmtjapanese", 20932},
    {"euc-kr", 949},
    {"cseuckr", 949},
    {"korean", 949},
    {"windows-949", 949},
    {"ks_c_5601-1987", 949},
    {"ks_c_5601-1989", 949},
    {"ksc5601", 949},
    {"ksc_5601", 949},
    {"iso-ir-149", 949},
    {"iso-8859-1", 1252},
    {"iso8859-1", 1252},
    {"iso_8859-1", 1252},
    {"latin1", 1252},
    {"l1", 1252},
    {"ascii", 1252},
    {"us-ascii", 1252},
    {"cp819", 1252},
    {"ibm819", 1252},
    {"csisolatin1", 1252},
    {"iso-8859-2", 28592},
    {"latin2", 28592},
    {"iso-8859-3", 28593},
    {"iso-8859-4", 28594},
    {"iso-8859-5", 28595},
    {"iso-8859-6", 28596},
    {"iso-8859-7", 28597},
    {"iso-8859-8", 28598},
    {"iso-8859-9", 28599},
    {"iso-8859-13", 28603},
    {"iso-8859-15", 28605},
    {"latin9", 28605},
    {"windows-874", 874},
    {"tis-620", 874},
    {"windows-1250", 1250},
    {"cp1250", 1250},
    {"windows-1251", 1251},
    {"cp1251", 1251},
    {"windows-1252", 1252},
    {"cp1252", 1252},
    {"x-cp1252", 1252},
    {"windows-1253", 1253},
    {"windows-1254", 1254},
    {"windows-1255", 1255},
    {"windows-1256", 1256},
    {"windows-1257", 1257},
    {"windows-1258", 1258},
};

std::optional<UINT> code_page_of_charset(std::string_view label) {
  for (const CharsetCodePage& entry : charsets) {
    if (ascii_equal_ignoring_case(entry.label, label)) return entry.code_page;
  }
  return std::nullopt;
}

constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

std::optional<Text> recode_with_code_page(std::string_view body, const Text& charset) {
  const std::optional<UINT> code_page = code_page_of_charset(charset);
  if (!code_page) return std::nullopt;
  if (*code_page == CP_UTF8 && body.starts_with(utf8_byte_order_mark)) {
    body.remove_prefix(utf8_byte_order_mark.size());
  }
  const std::u16string units = decode_code_page(body, *code_page);
  // Nothing from something: the system has no such code page.
  if (units.empty() && !body.empty()) return std::nullopt;
  // The stream's text reaches the program as an automation string; this one does too.
  return from_automation_string(units);
}
