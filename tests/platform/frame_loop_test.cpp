/*
 * Drives FrameLoop through single passes against a fake host whose clock moves only when the loop
 * sleeps or a test hook moves it, so every timing result is exact. Each pass is checked for its
 * call order (render, present, an optional sleep, poll, then updates), its whole-millisecond
 * sleep, its limit of four catch-up updates and its dropped backlog. Other tests cover how timing
 * restarts after a rate change and what input each update sees. The recording app writes into the
 * host's log and saves the clock and input at every update, so a test can read both the order of
 * calls and what each update saw. Separate tests cover the starting draw colour, one application
 * per loop and the fatal error on a second registration.
 */
#include "platform/frame_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"

namespace platform {
namespace {

// A clock that moves only when the loop sleeps or a step says so.
class FakeHost : public LoopHost {
 public:
  double Now() override { return now; }
  // Advances the fake clock by exactly the requested milliseconds, so a pass that sleeps lands on
  // the time the loop asked for; the two logs let tests check both the amounts and where the sleep
  // falls in the order.
  void SleepMilliseconds(int milliseconds) override {
    sleeps.push_back(milliseconds);
    log.push_back("sleep");
    now += milliseconds / 1000.0;
  }
  void Present() override { log.push_back("present"); }
  // onPoll lets a test move the clock or feed input at the point where events arrive, after
  // present and before the updates.
  void PollEvents() override {
    log.push_back("poll");
    if (onPoll) onPoll();
  }

  double now = 0.0;
  std::vector<int> sleeps;
  std::vector<std::string> log;
  std::function<void()> onPoll;
};

// What one update observed: the clock, A's hit count, the number of queued characters and whether
// A is held.
struct UpdateSeen {
  double time;
  int hits;
  int chars;
  bool down;
};

class RecordingApp : public App {
 public:
  RecordingApp(FakeHost& host, InputState& input) : host_(host), input_(input) {}
  int Render() override {
    host_.log.push_back("render");
    return 0;
  }
  int Update() override {
    host_.log.push_back("update");
    // The snapshot is taken before onUpdate runs, so a hook that moves the clock shows up only in
    // later updates.
    updates.push_back({host_.now, input_.KeyHit('A'), static_cast<int>(input_.chars.size()),
                       input_.KeyDown('A')});
    if (onUpdate) onUpdate(static_cast<int>(updates.size()));
    return 0;
  }

  std::vector<UpdateSeen> updates;
  std::function<void(int)> onUpdate;  // called with the 1-based update number

 private:
  FakeHost& host_;
  InputState& input_;
};

class FrameLoopTest : public ::testing::Test {
 protected:
  // The initializers rely on declaration order: canvas, input and host are declared before loop
  // and app, so they already exist when their references are taken. Rate 50 gives the 0.02 s
  // period that every expected time below uses.
  FrameLoopTest() : loop(canvas, input, host), app(host, input) {
    loop.RegisterApp(app);
    loop.SetUpdateRate(50);
  }

  Canvas canvas;
  InputState input;
  FakeHost host;
  FrameLoop loop;
  RecordingApp app;
};

TEST_F(FrameLoopTest, FirstPassDrawsThenPollsThenUpdatesWithoutSleeping) {
  EXPECT_EQ(loop.RunPass(), 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"render", "present", "poll", "update"}));
  ASSERT_TRUE(loop.NextUpdateTime().has_value());
  // With no due time yet, the first update runs at once and the next one is due a period later, 0
  // + 0.02.
  EXPECT_DOUBLE_EQ(*loop.NextUpdateTime(), 0.02);
}

TEST_F(FrameLoopTest, KeepingUpRunsOneUpdatePerPassAfterSleepingWholeMilliseconds) {
  host.now = 1.0;
  loop.RunPass();
  host.log.clear();
  host.now += 0.0005;  // the frame took half a millisecond
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(loop.RunPass(), 1);
  // 19.5 ms left sleeps 19 and the update runs half a millisecond early; from
  // then on 20.5 ms are left each time.
  EXPECT_EQ(host.sleeps, (std::vector<int>{19, 20, 20}));
  // The sleep sits after present and before poll, so the update follows straight after the wait.
  EXPECT_EQ(host.log, (std::vector<std::string>{"render", "present", "sleep", "poll", "update",
                                                "render", "present", "sleep", "poll", "update",
                                                "render", "present", "sleep", "poll", "update"}));
}

TEST_F(FrameLoopTest, CatchesUpAtMostFourUpdatesThenDropsTheBacklog) {
  struct Case {
    double stall;  // seconds the second pass's frame took
    int updates;   // updates that pass runs
    bool dropped;  // the backlog was dropped
  };
  // The next update is due at 1.02 and the clock is at 1.02; the poll then stretches the clock. At
  // 1.065 the dues 1.02, 1.04 and 1.06 give 3 updates. At 1.085 four dues run up to 1.08, leaving
  // 1.10 ahead. At 1.11 five are due, so four run and the rest is dropped, as also happens at
  // 6.02.
  for (const Case c :
       {Case{0.045, 3, false}, Case{0.065, 4, false}, Case{0.090, 4, true}, Case{5.0, 4, true}}) {
    SCOPED_TRACE(c.stall);
    FakeHost host;
    InputState input;
    // Each case builds its own host, input and loop so no timing carries over between cases; only
    // the fixture's canvas is shared.
    FrameLoop loop(canvas, input, host);
    RecordingApp app(host, input);
    loop.RegisterApp(app);
    loop.SetUpdateRate(50);
    host.now = 1.0;
    loop.RunPass();  // next update due at 1.02
    host.onPoll = [&] { host.now += c.stall; };
    host.now = 1.02;
    EXPECT_EQ(loop.RunPass(), c.updates);
    EXPECT_EQ(!loop.NextUpdateTime().has_value(), c.dropped);
    if (!c.dropped) {
      // When the backlog is kept, the due time moves one period per update run: 1.02 + 0.02 × 3 =
      // 1.08.
      EXPECT_DOUBLE_EQ(*loop.NextUpdateTime(), 1.02 + 0.02 * c.updates);
    }
  }
}

TEST_F(FrameLoopTest, AfterADroppedBacklogTheNextPassStartsTimingAfresh) {
  host.now = 1.0;
  loop.RunPass();
  // A dialog left open for ten seconds inside the next update.
  app.onUpdate = [&](int n) {
    // n == 2 is the first update of the second pass, because the first pass already ran update 1.
    if (n == 2) host.now += 10.0;
  };
  host.now = 1.02;
  EXPECT_EQ(loop.RunPass(), 4);
  EXPECT_FALSE(loop.NextUpdateTime().has_value());
  host.sleeps.clear();
  const double passStart = host.now;
  // With no due time, the pass updates at once and without sleeping, just like the first pass, and
  // counts the next period from that moment.
  EXPECT_EQ(loop.RunPass(), 1);
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_DOUBLE_EQ(app.updates.back().time, passStart);
  EXPECT_DOUBLE_EQ(*loop.NextUpdateTime(), passStart + 0.02);
}

TEST_F(FrameLoopTest, SettingTheRateInsideAnUpdateEndsThePassAndRestartsTheTiming) {
  host.now = 1.0;
  loop.RunPass();
  // A backlog of three periods; the first update of the pass sets the rate.
  app.onUpdate = [&](int n) {
    // 50 is the rate already in force; setting it still resets the schedule.
    if (n == 2) loop.SetUpdateRate(50);
  };
  // Several updates are due, but the pass stops after the one that set the rate and leaves no due
  // time.
  host.now = 1.08;
  EXPECT_EQ(loop.RunPass(), 1);
  EXPECT_FALSE(loop.NextUpdateTime().has_value());

  host.log.clear();
  host.now = 1.0805;
  // Half a millisecond later, the next pass updates without a sleep and counts the period from
  // 1.0805.
  EXPECT_EQ(loop.RunPass(), 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"render", "present", "poll", "update"}));
  EXPECT_DOUBLE_EQ(*loop.NextUpdateTime(), 1.0805 + 0.02);
}

TEST_F(FrameLoopTest, OnlyTheFirstUpdateOfAPassSeesHitsAndTypedCharacters) {
  host.now = 1.0;
  loop.RunPass();
  // Input arrives once, at the first poll of this pass; clearing the hook keeps later polls from
  // adding more.
  host.onPoll = [&] {
    input.PressKey('A');
    input.TypeChar('a');
    input.TypeChar(InputState::kSpecialKeyBase + 38);
    host.onPoll = nullptr;
  };
  host.now = 1.065;  // three updates are due
  ASSERT_EQ(loop.RunPass(), 3);
  ASSERT_EQ(app.updates.size(), 4u);
  // updates[0] came from the first pass. Index 1 is the first update of this pass, and it sees the
  // press and both characters, the special code included.
  const UpdateSeen first = app.updates[1];
  EXPECT_EQ(first.hits, 1);
  EXPECT_EQ(first.chars, 2);
  // After the first update, hits and the character queue are cleared, but the held state is not.
  for (int i = 2; i < 4; ++i) {
    EXPECT_EQ(app.updates[i].hits, 0);
    EXPECT_EQ(app.updates[i].chars, 0);
    EXPECT_TRUE(app.updates[i].down) << "a held key stays down for every update";
  }
}

TEST_F(FrameLoopTest, RenderStartsFromAWhiteColourAndKeepsThePicture) {
  class PaintingApp : public App {
   public:
    explicit PaintingApp(Canvas& canvas) : canvas_(canvas) {}
    int Render() override {
      // Pixel (0,0) is filled only on the first frame, in whatever colour that frame starts with.
      if (frames++ == 0) canvas_.FillRect(0, 0, 1, 1);  // drawn in the frame's start colour
      canvas_.SetColor(10, 20, 30);
      return 0;
    }
    int frames = 0;

   private:
    Canvas& canvas_;
  };
  FakeHost host;
  InputState input;
  FrameLoop loop(canvas, input, host);
  PaintingApp painter(canvas);
  loop.RegisterApp(painter);
  // A colour set before the loop runs must not reach the first frame's drawing.
  canvas.SetColor(1, 2, 3);
  loop.RunPass();
  loop.RunPass();
  // White shows the frame started from white rather than from 1,2,3. The pixel also survived the
  // second pass, so a pass does not clear the canvas.
  EXPECT_EQ(canvas.Pixel(0, 0), 0xFFFFFFFFu);
}

TEST(FrameLoopDeathTest, ASecondApplicationIsARuntimeError) {
  // RunInChild runs the body in a separate process, so the fatal error can be seen through its
  // exit status and captured output.
  const ChildResult result = RunInChild([] {
    Canvas canvas;
    InputState input;
    struct NoHost : LoopHost {
      double Now() override { return 0.0; }
      void SleepMilliseconds(int) override {}
      void Present() override {}
      void PollEvents() override {}
    } host;
    FrameLoop loop(canvas, input, host);
    App first, second;
    loop.RegisterApp(first);
    loop.RegisterApp(second);
  });
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.output, "Mallowin Runtime Error : App has already been created\n\n");
}

TEST(FrameLoopRegistryTest, EachLoopHoldsItsOwnApplication) {
  Canvas canvas;
  InputState input;
  FakeHost host;
  App a, b;
  FrameLoop first(canvas, input, host), second(canvas, input, host);
  first.RegisterApp(a);
  second.RegisterApp(b);
  // Registration belongs to each loop instance: the second loop's registration neither fails nor
  // replaces the first loop's app.
  EXPECT_EQ(first.RegisteredApp(), &a);
  EXPECT_EQ(second.RegisteredApp(), &b);
}

}  // namespace
}  // namespace platform
