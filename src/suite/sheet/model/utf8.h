// Texts of a workbook travel into XML and on to other programs, which refuse malformed text, so both content
// readers check every text they take in; text functions count characters, so that LEFT("收入表",2) is two
// characters, not two bytes. The checks and counts are the platform's, the same as everywhere else.
#pragma once

#include "platform/automation/utf8.h"
