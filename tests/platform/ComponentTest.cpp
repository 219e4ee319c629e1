/*
 * Checks TComponent ownership: a component built with an owner is counted in it, FreeComponent on
 * the owner destroys it and then its components, last created first and each with its own
 * components, and freeing a component early drops it from its owner. Probe records its name in
 * destroyed when its destructor runs, and each test clears that list first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Component.h"

namespace {

std::vector<std::string> destroyed;

class Probe : public TComponent {
 public:
  Probe(TComponent* owner, std::string name) : TComponent(owner) { Name = std::move(name); }
  ~Probe() override { destroyed.push_back(Name); }
};

TEST(ComponentTest, OwnerDestroysItsComponentsLastCreatedFirst) {
  destroyed.clear();
  auto* owner = new Probe(nullptr, "owner");
  new Probe(owner, "a");
  auto* b = new Probe(owner, "b");
  new Probe(b, "b1");
  new Probe(owner, "c");
  // b1 is owned by b, not by owner, so owner counts only a, b and c.
  ASSERT_EQ(owner->ComponentCount(), 3);
  FreeComponent(owner);
  // "owner" comes first because Probe's destructor body runs before any destruction in its
  // TComponent base.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"owner", "c", "b", "b1", "a"}));
}

TEST(ComponentTest, ComponentFreedEarlyLeavesItsOwner) {
  destroyed.clear();
  Probe owner(nullptr, "owner");
  auto* a = new Probe(&owner, "a");
  new Probe(&owner, "b");
  // Freeing a before its owner must remove it from the owner's list, leaving only b at index 0.
  FreeComponent(a);
  ASSERT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0)->Name, "b");
}

TEST(ComponentTest, DesigningStateIsOffUnlessSet) {
  Probe component(nullptr, "c");
  EXPECT_FALSE(component.Designing());
  component.SetDesigning(true);
  EXPECT_TRUE(component.Designing());
}

}  // namespace
