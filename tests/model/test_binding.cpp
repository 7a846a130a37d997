#include "model/HXData.h"

#include "BindingFixture.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Seen {
  std::vector<std::vector<unsigned char>> values;
  std::vector<int> order;
  int tag = 0;
};

void record(const void* data, long size, HXELEMENTTYPE, int, void* ctx) {
  auto* s = static_cast<Seen*>(ctx);
  auto* p = static_cast<const unsigned char*>(data);
  s->values.emplace_back(p, p + size);
}

using Bytes = std::vector<unsigned char>;

}  // namespace

TEST_F(BindingTest, CreationAsksTheServerForTheValue) {
  HXData a(HXET_SWITCH, 12), b(HXET_INFO, -4);
  EXPECT_EQ(link.Requests(), (std::vector<int>{12, -4}));
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.GetInt(), 0);
  EXPECT_FALSE(a.IsPending());
}

TEST_F(BindingTest, ServerValuesReachEveryBindingOfTheSid) {
  HXData a(HXET_SWITCH, 7), b(HXET_POWER, 7), other(HXET_SWITCH, 8);
  Seen sa, sb, so;
  a.SetServerChangeEvent(record, &sa);
  b.SetServerChangeEvent(record, &sb);
  other.SetServerChangeEvent(record, &so);

  a.SetDataUser(static_cast<unsigned char>(1));
  EXPECT_TRUE(a.IsPending());
  EXPECT_EQ(b.GetData(), nullptr);  // the other element sees it only on the echo

  const unsigned char one = 1;
  HXData::_on_data_changed(nullptr, 7, &one, 1);
  EXPECT_FALSE(a.IsPending());
  EXPECT_EQ(sa.values, (std::vector<Bytes>{{1}}));
  EXPECT_EQ(sb.values, (std::vector<Bytes>{{1}}));
  EXPECT_TRUE(so.values.empty());

  const unsigned char v4[] = {1, 2, 3, 4};
  HXData::_on_data_value(nullptr, 7, v4, 4);
  EXPECT_EQ(b.GetInt(), 0x04030201);
  EXPECT_EQ(sb.values.size(), 2u);

  // An empty value clears the held one without calling the element.
  HXData::_on_data_value(nullptr, 7, nullptr, 0);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(sa.values.size(), 2u);
}

TEST_F(BindingTest, DispatchFollowsCreationOrder) {
  std::vector<int> order;
  struct Ctx {
    std::vector<int>* order;
    int id;
  };
  auto cb = [](const void*, long, HXELEMENTTYPE, int, void* c) {
    auto* x = static_cast<Ctx*>(c);
    x->order->push_back(x->id);
  };
  auto* first = new HXData(HXET_INFO, 3);
  HXData second(HXET_INFO, 3);
  HXData third(HXET_INFO, 3);
  delete first;  // removal keeps the others' order
  HXData fourth(HXET_INFO, 3);
  Ctx c2{&order, 2}, c3{&order, 3}, c4{&order, 4};
  fourth.SetServerChangeEvent(cb, &c4);
  second.SetServerChangeEvent(cb, &c2);
  third.SetServerChangeEvent(cb, &c3);
  second.SetDataServer(static_cast<short>(5));
  EXPECT_EQ(order, (std::vector<int>{2}));
  order.clear();
  HXData::DispatchServerValue(3, "x", 1);
  EXPECT_EQ(order, (std::vector<int>{2, 3, 4}));
}

// Bindings of several sids made in turn: each value reaches exactly the
// bindings of its sid in the order they were made, also when a control's
// handler makes or drops bindings while the value is being handed out.
TEST_F(BindingTest, EachSidHearsItsBindingsInCreationOrder) {
  struct Tap {
    std::vector<std::string>* heard;
    std::string name;
    std::function<void()> then;
  };
  auto cb = [](const void*, long, HXELEMENTTYPE, int, void* c) {
    auto* t = static_cast<Tap*>(c);
    t->heard->push_back(t->name);
    if (t->then) t->then();
  };
  std::vector<std::string> heard;
  std::vector<std::unique_ptr<HXData>> live;
  std::vector<std::unique_ptr<Tap>> taps;
  auto make = [&](const std::string& name, int sid) {
    live.push_back(std::make_unique<HXData>(HXET_INFO, sid));
    taps.push_back(std::make_unique<Tap>(Tap{&heard, name, nullptr}));
    live.back()->SetServerChangeEvent(cb, taps.back().get());
    return live.size() - 1;
  };
  // a1 b1 a2 c1 b2 a3 c2 b3: three sids interleaved.
  const std::pair<const char*, int> made[] = {{"a1", 31}, {"b1", 32}, {"a2", 31}, {"c1", 33},
                                              {"b2", 32}, {"a3", 31}, {"c2", 33}, {"b3", 32}};
  for (const auto& m : made) make(m.first, m.second);
  live[2].reset();  // a2 gone: a1 and a3 keep their order
  const size_t b1 = 1, b2 = 4, b3 = 7, c1 = 3, c2 = 6;
  // b1's handler drops b2 (not heard) and makes b4 (heard after b3);
  // c1's handler drops every other binding of 33 and itself stays.
  bool madeB4 = false;
  taps[b1]->then = [&] {
    live[b2].reset();
    if (!madeB4) make("b4", 32);
    madeB4 = true;
  };
  taps[c1]->then = [&] { live[c2].reset(); };

  const unsigned char v = 1;
  struct Case {
    int sid;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {31, {"a1", "a3"}}, {32, {"b1", "b3", "b4"}}, {32, {"b1", "b3", "b4"}}, {33, {"c1"}}, {33, {"c1"}}, {34, {}},
  };
  for (const Case& c : cases) {
    heard.clear();
    HXData::DispatchServerValue(c.sid, &v, 1);
    EXPECT_EQ(heard, c.order) << "sid " << c.sid;
  }
  EXPECT_NE(live[b3], nullptr);
}

// A value for a sid that no binding names goes nowhere: it is not kept for a
// binding made later, nor does it leave a trace when every binding of a sid
// is gone and the sid comes back.
TEST_F(BindingTest, ValuesForSidsWithoutBindingsAreDropped) {
  const int before = HXData::LiveCount();
  const unsigned char one = 1, two = 2;
  HXData::DispatchServerValue(41, &one, 1);
  EXPECT_EQ(HXData::LiveCount(), before);
  {
    HXData d(HXET_SWITCH, 41);
    EXPECT_EQ(d.GetData(), nullptr);
    HXData::DispatchServerValue(41, &two, 1);
    EXPECT_EQ(d.GetByte(), 2);
  }
  HXData::DispatchServerValue(41, &one, 1);
  HXData again(HXET_SWITCH, 41);
  Seen seen;
  again.SetServerChangeEvent(record, &seen);
  EXPECT_EQ(again.GetData(), nullptr);
  EXPECT_TRUE(seen.values.empty());
  HXData::DispatchServerValue(41, &two, 1);
  EXPECT_EQ(seen.values, (std::vector<Bytes>{{2}}));
  EXPECT_EQ(HXData::LiveCount(), before + 1);
}

TEST_F(BindingTest, UnchangedValuesAreSentOnceUnlessForced) {
  HXData d(HXET_SCENE, 9);
  Seen user;
  d.SetUserChangeEvent(record, &user);
  d.SetDataUser(static_cast<unsigned char>(1));
  d.SetDataUser(static_cast<unsigned char>(1));
  EXPECT_EQ(link.Changes().size(), 1u);
  const unsigned char one = 1;
  d.SetDataUser(&one, 1, true);
  d.SetDataUser(&one, 1, true);
  EXPECT_EQ(link.Changes().size(), 3u);
  EXPECT_EQ(user.values.size(), 3u);

  d.SetDataUser(static_cast<short>(1));  // other size: a change
  d.SetDataUser(nullptr, 4, true);       // nothing
  d.SetDataUser(&one, 0, true);          // nothing
  auto sent = link.Changes();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[3].sid, 9);
  EXPECT_EQ(sent[3].bytes, (Bytes{1, 0}));
}

TEST_F(BindingTest, TypedValuesAndShortReads) {
  HXData d(HXET_THERMO, 1);
  struct Case {
    Bytes bytes;
    unsigned char byte;
    signed char sbyte;
    short sh;
    int in;
  };
  const Case cases[] = {
      {{}, 0, 0, 0, 0},
      {{0xFF}, 0xFF, -1, 0, 0},
      {{0x34, 0x12}, 0x34, 0x34, 0x1234, 0},
      {{0x01, 0x00, 0x00, 0x80}, 0x01, 0x01, 0x0001, static_cast<int>(0x80000001u)},
      {{0xFE, 0xFF, 0, 0, 9, 9}, 0xFE, -2, -2, 0xFFFE},
  };
  for (const Case& c : cases) {
    d.SetDataServer(c.bytes.data(), static_cast<long>(c.bytes.size()));
    HXData::LockData();
    EXPECT_EQ(d.GetByte(), c.byte);
    EXPECT_EQ(d.GetSByte(), c.sbyte);
    EXPECT_EQ(d.GetShort(), c.sh);
    EXPECT_EQ(d.GetInt(), c.in);
    HXData::UnlockData();
  }
  d.SetDataServer(21.5f);
  EXPECT_EQ(d.GetFloat(), 21.5f);
  EXPECT_EQ(d.GetDataSize(), 4);
  d.SetDataUser(-3);
  EXPECT_EQ(d.GetInt(), -3);
  d.SetDataUser('a');
  EXPECT_EQ(d.GetDataSize(), 1);
}

TEST_F(BindingTest, DemoModeNeverPends) {
  vglobe::gdemo = true;
  HXData d(HXET_SWITCH, 2);
  d.SetDataUser(static_cast<unsigned char>(1));
  EXPECT_FALSE(d.IsPending());
  EXPECT_EQ(d.GetByte(), 1);
}

TEST_F(BindingTest, WithoutALinkValuesAreKeptAndCallbacksRun) {
  HXData::SetLink(nullptr);
  HXData d(HXET_SWITCH, 2);
  Seen user;
  d.SetUserChangeEvent(record, &user);
  d.SetDataUser(static_cast<unsigned char>(1));
  EXPECT_EQ(d.GetByte(), 1);
  EXPECT_TRUE(d.IsPending());  // stays until a server value comes
  EXPECT_EQ(user.values.size(), 1u);
  d.SetUserChangeEvent(nullptr, &user);
  d.SetDataUser(static_cast<unsigned char>(2));
  EXPECT_EQ(user.values.size(), 1u);
  EXPECT_TRUE(link.Changes().empty());
}

// A binding whose description named no parameter must never touch parameter 0
// (or any other): it asks nothing, sends nothing, takes no value, never pends.
TEST_F(BindingTest, BindingWithoutItsSidIsInert) {
  HXData named(HXET_SLIDER, 0);
  HXData inert(HXET_SLIDER, 0, false);
  EXPECT_TRUE(named.HasSid());
  EXPECT_FALSE(inert.HasSid());
  EXPECT_EQ(link.Requests(), (std::vector<int>{0}));
  Seen server, user;
  inert.SetServerChangeEvent(record, &server);
  inert.SetUserChangeEvent(record, &user);
  const unsigned char one = 1;
  inert.SetDataUser(&one, 1, true);
  inert.SetDataUser(2.5f);
  EXPECT_TRUE(link.Changes().empty());
  EXPECT_FALSE(inert.IsPending());
  EXPECT_TRUE(user.values.empty());
  HXData::DispatchServerValue(0, &one, 1);
  EXPECT_TRUE(server.values.empty());
  EXPECT_EQ(inert.GetDataSize(), 0);
  EXPECT_EQ(named.GetByte(), 1);
}

// A lost link makes every value stale; each binding is live again only when
// its own parameter's value comes again, and one the server never answers
// stays stale. An inert binding (no parameter) is never marked.
TEST_F(BindingTest, ValuesAreStaleUntilReadAgain) {
  HXData a(HXET_SWITCH, 7), b(HXET_POWER, 7), other(HXET_SWITCH, 8), inert(HXET_SWITCH, 0, false);
  EXPECT_FALSE(a.IsStale());
  HXData::MarkAllStale();
  EXPECT_TRUE(a.IsStale());
  EXPECT_TRUE(b.IsStale());
  EXPECT_TRUE(other.IsStale());
  EXPECT_FALSE(inert.IsStale());
  const unsigned char one = 1;
  HXData::_on_data_value(nullptr, 7, &one, 1);
  EXPECT_FALSE(a.IsStale());
  EXPECT_FALSE(b.IsStale());
  EXPECT_TRUE(other.IsStale()) << "a value never read again looks live";
  // A user's change is not a reading of the server's value.
  other.SetDataUser(static_cast<unsigned char>(1));
  EXPECT_TRUE(other.IsStale());
  HXData later(HXET_SWITCH, 9);  // made after the loss: nothing old to show
  EXPECT_FALSE(later.IsStale());
}
