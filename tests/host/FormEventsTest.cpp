// The form keeps its control's events only while a reader (the script's
// "events") asks for them, so that a long session in the window keeps none;
// its listeners (the value panel) hear every one either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormEvents.h"

namespace {

using Names = std::vector<std::string>;

// The control's connection point calls the sink's Invoke for each event.
void Fire(CFormEvents& events, DISPID dispid, int times = 1) {
  DISPPARAMS none = {};
  for (int i = 0; i < times; ++i)
    ASSERT_EQ(events.Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
}

TEST(FormEvents, KeepsTheEventsOnlyWhileAReaderAsksForThem) {
  CFormEvents events;
  int heard = 0;
  events.AddListener([&](const std::string&) { ++heard; });

  // Unread, as in the window: many events, none kept.
  Fire(events, 1, 200000);
  EXPECT_EQ(heard, 200000);
  events.KeepHeard(TRUE);
  EXPECT_EQ(events.Take(), Names{});

  // Read: each one since the last call, oldest first, then none.
  Fire(events, 1, 2);
  Fire(events, 2);
  EXPECT_EQ(events.Take(), (Names{"event 1", "event 1", "event 2"}));
  EXPECT_EQ(events.Take(), Names{});

  // No longer read: what was kept goes with it.
  Fire(events, 3);
  events.KeepHeard(FALSE);
  Fire(events, 4);
  events.KeepHeard(TRUE);
  EXPECT_EQ(events.Take(), Names{});
  EXPECT_EQ(heard, 200005);
}

}  // namespace
