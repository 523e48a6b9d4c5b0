/*
 * Checks the defaults of a fresh CommandOptions and that Reset brings every switch of a finished
 * command back to those defaults, including the fields whose defaults are not zero.
 */
#include <gtest/gtest.h>

#include "frame/command_options.h"

namespace kelt {
namespace {

TEST(CommandOptions, DefaultsOfACommandWithoutSwitches) {
    CommandOptions o;
    EXPECT_EQ(o.Command, 'L');
    EXPECT_EQ(o.ShortListing, 1);
    EXPECT_EQ(o.ResponseChar, '!');
    EXPECT_EQ(o.SwitchChar, 0);
    EXPECT_EQ(o.UseSettings, 1);
    EXPECT_EQ(o.AnyAttribute, 1);
    EXPECT_EQ(o.UpdateMode, 4);
    EXPECT_EQ(o.ShowProgress, 1);
    EXPECT_EQ(o.DiskSpaceCheck, 1);
    EXPECT_EQ(o.NameOnlyText, 1);
    EXPECT_EQ(o.ExecCheck, 1);
    EXPECT_EQ(o.MaxSpaces, 8);
    EXPECT_EQ(o.MessageBoxes, 1);
    EXPECT_EQ(o.ClampTime, 1);
    EXPECT_EQ(o.Priority.priority, -100);
    EXPECT_EQ(o.Priority.pause, 8);
    EXPECT_EQ(o.AfterDate.on, 0);
    EXPECT_EQ(o.BeforeDate.on, 0);
    EXPECT_EQ(o.DiskSpaceReserve, 0);
    // Each group is checked by one sum, which is 0 when all of its switches hold their zero
    // defaults.
    EXPECT_EQ(o.YesOverwrite + o.YesCreateDir + o.YesAppend + o.YesNewName + o.YesNextVolume + o.YesReadOnly, 0);
    EXPECT_EQ(o.ToBuffer + o.TimeCheck + o.FullPathMatch + o.PathMatchMode + o.TextMode + o.MultiVolume, 0);
    EXPECT_EQ(o.JunkDirs + o.WriteIndex + o.TotalBar + o.EasyDialog + o.NoMessagePump + o.ErrorStop, 0);
}

TEST(CommandOptions, ResetForgetsEverySwitchOfTheLastCommand) {
    CommandOptions o;
    // The changed fields include those with nonzero defaults (ResponseChar, MessageBoxes,
    // Priority), so Reset must restore their values, not merely clear them.
    o.Command = 'X';
    o.ResponseChar = 0;
    o.SwitchChar = -1;
    o.YesOverwrite = 1;
    o.AfterDate = {1, 123456789};
    o.DiskSpaceReserve = 1 << 20;
    o.PathCheckLevel = 15;
    o.Priority = {2, 4};
    o.MessageBoxes = 0;
    o.Reset();
    CommandOptions fresh;
    EXPECT_EQ(o.Command, fresh.Command);
    EXPECT_EQ(o.ResponseChar, fresh.ResponseChar);
    EXPECT_EQ(o.SwitchChar, fresh.SwitchChar);
    EXPECT_EQ(o.YesOverwrite, 0);
    EXPECT_EQ(o.AfterDate.on, 0);
    EXPECT_EQ(o.AfterDate.time, 0u);
    EXPECT_EQ(o.DiskSpaceReserve, 0);
    // Compared with a fresh object rather than a literal, because the test does not fix the
    // default level.
    EXPECT_EQ(o.PathCheckLevel, fresh.PathCheckLevel);
    EXPECT_EQ(o.Priority.priority, -100);
    EXPECT_EQ(o.MessageBoxes, 1);
}

}  // namespace
}  // namespace kelt
