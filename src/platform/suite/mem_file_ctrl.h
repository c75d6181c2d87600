// MEMFILE.MemFileCtrl.1: the suite's encoder of workbook property values. The encoded text holds no
// double-quote character and keeps the value's kind, so that Decode gives back the same Variant.
#pragma once

#include "platform/automation/variant.h"

namespace torvane {

class MemFileCtrl : public Object {
public:
    // Replaces the value with its encoded text.
    virtual void Encode(Variant& value) = 0;
    // Replaces an encoded text with the value it stands for; fails on text that is no encoding.
    virtual void Decode(Variant& value) = 0;
};

}  // namespace torvane
