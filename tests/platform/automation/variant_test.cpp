// Variant kinds, arrays with bounds per dimension, ReDim Preserve, and the registry's unknown identifier.
#include "platform/automation/variant.h"

#include <gtest/gtest.h>

#include "platform/automation/component_registry.h"

namespace torvane {
namespace {

TEST(VariantTest, KindsFromConstruction) {
    EXPECT_EQ(Variant().Type(), VarType::Empty);
    EXPECT_EQ(Variant::Null().Type(), VarType::Null);
    EXPECT_EQ(Variant(int16_t{2}).Type(), VarType::Integer);
    EXPECT_EQ(Variant(2).Type(), VarType::Long);
    EXPECT_EQ(Variant(2.0).Type(), VarType::Double);
    EXPECT_EQ(Variant(true).Type(), VarType::Boolean);
    EXPECT_EQ(Variant("x").Type(), VarType::String);
    EXPECT_EQ(Variant(Date(1)).Type(), VarType::Date);
    EXPECT_EQ(Variant(Bytes{1, 2}).Type(), VarType::Bytes);
    EXPECT_EQ(Variant(nullptr).Type(), VarType::Object);
    EXPECT_EQ(Variant::Error(2029).ErrorCode(), 2029);
    EXPECT_THROW(Variant("x").LongValue(), ComError);
}

TEST(VariantTest, ArraysHaveBoundsPerDimension) {
    VariantArray rows = VariantArray::Matrix(1, 3, 0, 5);
    EXPECT_EQ(rows.Rank(), 2);
    EXPECT_EQ(rows.LBound(1), 1);
    EXPECT_EQ(rows.UBound(1), 3);
    EXPECT_EQ(rows.LBound(2), 0);
    EXPECT_EQ(rows.UBound(2), 5);
    rows(3, 5) = "last";
    EXPECT_EQ(rows(3, 5), Variant("last"));
    EXPECT_THROW(rows(0, 0), ComError);
    EXPECT_THROW(rows(1, 6), ComError);
    EXPECT_THROW(rows.LBound(3), ComError);
    EXPECT_THROW(rows(1), ComError);
}

TEST(VariantTest, ArraysAreValues) {
    Variant a = VariantArray::Vector({1, 2, 3});
    Variant b = a;
    b.MutableArray()(0) = 9;
    EXPECT_EQ(a.ArrayValue()(0), Variant(1));
    EXPECT_EQ(b.ArrayValue()(0), Variant(9));
}

TEST(VariantTest, RedimPreserveKeepsTheElements) {
    VariantArray a = VariantArray::Matrix(0, 1, 0, 1);
    a(0, 0) = 1, a(0, 1) = 2, a(1, 0) = 3, a(1, 1) = 4;
    a.RedimPreserve(2);
    EXPECT_EQ(a.UBound(2), 2);
    EXPECT_EQ(a(1, 1), Variant(4));
    EXPECT_EQ(a(0, 2), Variant());
}

struct Thing : Object {};
struct Other : Object {};

TEST(ComponentRegistryTest, UnknownIdentifierIsError429) {
    auto& registry = ComponentRegistry::Instance();
    registry.Reset();
    try {
        registry.Create("No.Such");
        FAIL();
    } catch (const ComError& e) {
        EXPECT_EQ(e.Number(), 429);
        EXPECT_EQ(e.Description(), "ActiveX component can't create object");
    }
    registry.Register("My.Thing", [] { return std::make_shared<Thing>(); });
    EXPECT_NE(CreateObject<Thing>("My.Thing"), nullptr);
    EXPECT_THROW(CreateObject<Other>("My.Thing"), ComError);
    Variant held = CreateObject<Thing>("My.Thing");
    EXPECT_NE(held.ObjectAs<Thing>(), nullptr);
    EXPECT_THROW(Variant(nullptr).ObjectAs<Thing>(), ComError);
    registry.Reset();
}

}  // namespace
}  // namespace torvane
