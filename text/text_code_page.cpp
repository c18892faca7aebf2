/*
 * Chooses GB18030 when the system has it and code page 936 otherwise, deciding once per process.
 */
#include "text/text_code_page.h"

UINT text_code_page() {
  static const UINT code_page = is_valid_code_page(CP_GB18030) ? CP_GB18030 : CP_GBK;
  return code_page;
}
