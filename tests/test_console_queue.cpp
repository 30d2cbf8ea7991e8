// The console queue over a console of the test's own making, which takes
// nothing, then some, then everything, or fails: order, bound, errors.
#include <cstddef>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "rtl/ConsoleQueue.h"

namespace {

// What the fake console does; the test changes it between writes.
struct TFakeConsole {
  std::string Taken;
  // How many bytes it takes from now on (at most this many in all); -1: any number.
  long Room = -1;
  // The error number its next take fails with, or 0.
  int FailWith = 0;
  // Bytes taken stay on their way until the writer waits or settles, as with
  // a writer thread.
  bool Threaded = false;
  bool OnTheirWay = false;
  // The error the bytes on their way meet when they arrive, or 0.
  int FailOnArrival = 0;
  int Settles = 0;
  // What a wait does: the console catches up fully.
  bool CatchUpOnWait = true;
};

class TFakeSink final : public rtl::TConsoleSink {
 public:
  explicit TFakeSink(TFakeConsole& console) : F(console) {}

  long Take(const char* data, std::size_t size, int& error) override {
    if (F.FailWith != 0) {
      error = F.FailWith;
      F.FailWith = 0;
      F.OnTheirWay = false;
      return -1;
    }
    if (F.OnTheirWay || size == 0) return 0;
    std::size_t taken = size;
    if (F.Room >= 0) taken = std::min(taken, static_cast<std::size_t>(F.Room));
    if (F.Room >= 0) F.Room -= static_cast<long>(taken);
    F.Taken.append(data, taken);
    if (F.Threaded && taken > 0) F.OnTheirWay = true;
    return static_cast<long>(taken);
  }
  bool Busy() const override { return F.OnTheirWay; }
  void Settle() override {
    ++F.Settles;
    Arrive();
  }
  void WaitWritable(int) override {
    if (F.CatchUpOnWait) F.Room = -1;
    Arrive();
  }

 private:
  void Arrive() {
    if (!F.OnTheirWay) return;
    F.OnTheirWay = false;
    F.FailWith = F.FailOnArrival;
    F.FailOnArrival = 0;
  }
  TFakeConsole& F;
};

class ConsoleQueueTest : public testing::Test {
 protected:
  TFakeConsole Console;
  rtl::TConsoleQueue Queue{std::make_unique<TFakeSink>(Console)};
  std::ostream Out{&Queue};

  // The report lines "line 1" ... "line n", each with its line end.
  static std::string Lines(int first, int last) {
    std::string text;
    for (int k = first; k <= last; ++k) text += "line " + std::to_string(k) + "\r\n";
    return text;
  }
  void WriteLines(int first, int last) {
    for (int k = first; k <= last; ++k) rtl::WriteLn(Out, "line " + std::to_string(k));
  }
};

// Nothing is lost or reordered however the console takes it.
TEST_F(ConsoleQueueTest, WhatTheConsoleCannotTakeWaitsInOrder) {
  Console.Room = 0;
  WriteLines(1, 3);
  EXPECT_EQ(Console.Taken, "");
  EXPECT_TRUE(Queue.Pending());

  Console.Room = 10;
  EXPECT_EQ(Queue.Drain(), 0);
  EXPECT_EQ(Console.Taken, Lines(1, 3).substr(0, 10));
  EXPECT_TRUE(Queue.Pending());

  // A write while text waits goes behind it.
  WriteLines(4, 4);
  Console.Room = -1;
  EXPECT_EQ(Queue.Drain(), 0);
  EXPECT_EQ(Console.Taken, Lines(1, 4));
  EXPECT_FALSE(Queue.Pending());
}

TEST_F(ConsoleQueueTest, AConsoleThatKeepsUpTakesEachWriteAtOnce) {
  WriteLines(1, 1);
  EXPECT_EQ(Console.Taken, Lines(1, 1));
  EXPECT_FALSE(Queue.Pending());
}

// The write that meets the failure raises its I/O error, as any console
// write does; what waited is dropped and the next write is tried afresh.
TEST_F(ConsoleQueueTest, AFailedWriteRaisesItsIoError) {
  Console.Room = 0;
  WriteLines(1, 2);
  Console.FailWith = 32;
  EXPECT_TRUE(testsupport::RaisesRuntimeError([&] { rtl::WriteLn(Out, "line 3"); }, 32));
  EXPECT_TRUE(Out.good());
  EXPECT_FALSE(Queue.Pending());

  Console.Room = -1;
  WriteLines(4, 4);
  EXPECT_EQ(Console.Taken, Lines(4, 4));
}

// Between writes the event loop learns of it from Drain, once.
TEST_F(ConsoleQueueTest, AFailureBetweenWritesIsReturnedByDrainOnce) {
  Console.Room = 0;
  WriteLines(1, 2);
  Console.FailWith = 232;
  EXPECT_EQ(Queue.Drain(), 232);
  EXPECT_FALSE(Queue.Pending());
  EXPECT_EQ(Queue.Drain(), 0);
}

// The bound: full once more than MaxPending bytes wait, and not before.
TEST_F(ConsoleQueueTest, FullPastTheBoundUntilTheConsoleCatchesUp) {
  Console.Room = 0;
  const std::string block(4096, 'x');
  std::size_t written = 0;
  while (written < rtl::TConsoleQueue::MaxPending) {
    EXPECT_FALSE(Queue.Full()) << written;
    rtl::Write(Out, block);
    written += block.size();
  }
  EXPECT_FALSE(Queue.Full()) << "exactly at the bound";
  rtl::Write(Out, "y");
  EXPECT_TRUE(Queue.Full());

  Console.Room = 100;
  EXPECT_EQ(Queue.Drain(), 0);
  EXPECT_FALSE(Queue.Full());
  Console.Room = -1;
  EXPECT_EQ(Queue.Drain(), 0);
  EXPECT_EQ(Console.Taken.size(), written + 1);
  EXPECT_EQ(Console.Taken.back(), 'y');
  EXPECT_FALSE(Queue.Pending());
}

TEST_F(ConsoleQueueTest, FinishWaitsUntilTheConsoleHasTakenEverything) {
  Console.Room = 5;
  WriteLines(1, 3);
  EXPECT_EQ(Queue.Finish(), 0);
  EXPECT_EQ(Console.Taken, Lines(1, 3));
  EXPECT_FALSE(Queue.Pending());
}

TEST_F(ConsoleQueueTest, FinishReturnsTheErrorOfTheLastWrites) {
  Console.Room = 0;
  Console.CatchUpOnWait = false;
  WriteLines(1, 3);
  Console.FailWith = 32;
  EXPECT_EQ(Queue.Finish(), 32);
  EXPECT_FALSE(Queue.Pending());
}

// With a writer of its own (Windows), bytes taken are on their way: they
// still count as pending, and a console that kept up answers the write
// that hands them over.
TEST_F(ConsoleQueueTest, BytesOnTheirWayArePendingUntilTheyArrive) {
  Console.Threaded = true;
  Console.CatchUpOnWait = false;
  WriteLines(1, 1);
  EXPECT_EQ(Console.Settles, 1);
  EXPECT_FALSE(Queue.Pending());

  // A stalled writer: the handing write settles once, later ones not at all.
  Console.Settles = 0;
  WriteLines(2, 2);
  EXPECT_EQ(Console.Settles, 1);
  Console.OnTheirWay = true;  // the console stalls with line 2 on its way
  WriteLines(3, 4);
  EXPECT_EQ(Console.Settles, 1);
  EXPECT_TRUE(Queue.Pending());
  EXPECT_EQ(Queue.Finish(), 0);
  EXPECT_EQ(Console.Taken, Lines(1, 4));
}

TEST_F(ConsoleQueueTest, AFailureOfBytesOnTheirWayRaisesInTheWriteThatHandedThem) {
  Console.Threaded = true;
  Console.FailOnArrival = 233;
  EXPECT_TRUE(testsupport::RaisesRuntimeError([&] { rtl::WriteLn(Out, "line 1"); }, 233));
  EXPECT_FALSE(Queue.Pending());
}

TEST_F(ConsoleQueueTest, AFailureOfBytesOnTheirWayAfterTheWriteIsReturnedByDrain) {
  Console.Threaded = true;
  Console.CatchUpOnWait = false;
  Console.OnTheirWay = true;  // a stall before the write
  WriteLines(1, 1);
  EXPECT_EQ(Console.Settles, 0);
  EXPECT_TRUE(Queue.Pending());
  Console.OnTheirWay = false;
  Console.FailWith = 233;
  EXPECT_EQ(Queue.Drain(), 233);
  EXPECT_FALSE(Queue.Pending());
}

}  // namespace
