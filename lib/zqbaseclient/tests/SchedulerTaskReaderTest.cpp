// SchedulerTaskReader over the task-file fixtures: names, groups, properties, modification files.
#include <gtest/gtest.h>

#include <string>

#include "kestrel/Value.h"
#include "kestrel/iProperty.h"
#include "kestrelCore/Unicode.h"
#include "zqbaseclient/SchedulerTaskReader.h"
#include "zqbaseclientTestSupport/TestTexts.h"

namespace {

using zqtest::textOrEmpty;
using kestrel::WideString;

// The name is appended as it stands, so percent escapes in an argument, such as %20, are
// characters of the file name on disk and are not decoded here.
WideString fixture(const std::string& name) {
    WideString out;
    kestrel::util::ConvertUTF8toString(out, (std::string(ZQB_TEST_DATA) + "/scheduler/" + name).c_str(), -1, true,
                                       false);
    return out;
}

// Flattens the runtime properties to "name=value;" in collection order, so one comparison covers
// names, values, number and order. A null collection gives the same empty text as an empty one.
std::u16string runtimeOf(const SchedulerTask& task) {
    std::u16string out;
    const kestrel::iPropertyCollection* properties = task.getRuntimeProperties();
    for (std::uint32_t i = 0; properties != nullptr && i < properties->getSize(); ++i) {
        WideString value;
        // Values are read as text whatever their type, which is why a number appears as "2.5" in
        // the expected strings.
        properties->get(i)->getValue().getString(value);
        out += std::u16string(properties->get(i)->getName()) + u"=" + textOrEmpty(value) + u";";
    }
    return out;
}

TEST(SchedulerTaskReader, AUserTaskWithAndWithoutItsModificationFile) {
    SchedulerTaskReader reader;
    SchedulerTask task;
    reader.readTask(fixture("user/owner%3A%3A%3ANightly.xml").c_str(), task, false);
    // The ID keeps the escapes of the file name, while the name is decoded and loses the owner
    // prefix: "owner%3A%3A%3ANightly" stands for "owner:::Nightly", which leaves "Nightly".
    EXPECT_EQ(textOrEmpty(task.getID()), u"owner%3A%3A%3ANightly");
    EXPECT_EQ(textOrEmpty(task.getName()), u"Nightly");
    EXPECT_EQ(task.getGroup(), SchedulerTask::GroupUser);
    EXPECT_EQ(task.getTaskType(), SchedulerTask::TaskProtocol);
    EXPECT_EQ(task.getTriggerType(), SchedulerTask::TriggerCron);
    EXPECT_EQ(textOrEmpty(task.getProtocol()), u"/Protocols/Nightly Run");
    EXPECT_EQ(textOrEmpty(task.getTriggerSpec()), u"0 30 2 * * ? *");
    EXPECT_EQ(textOrEmpty(task.getOwner()), u"owner");
    EXPECT_EQ(textOrEmpty(task.getPassword()), u"c2ShjcO1XBQjlKY=") << "kept as stored";
    EXPECT_FALSE(task.isDisabled());
    EXPECT_EQ(runtimeOf(task), u"Count=3;Label=first;");

    SchedulerTask modified;
    // With true as the last argument, the modification file is laid over the same task file. The
    // trigger moves from 02:30 to 04:00 and the protocol stays. Label is replaced in its place,
    // Extra is added at the end and Count is untouched.
    reader.readTask(fixture("user/owner%3A%3A%3ANightly.xml").c_str(), modified, true);
    EXPECT_EQ(textOrEmpty(modified.getTriggerSpec()), u"0 0 4 * * ? *");
    EXPECT_EQ(textOrEmpty(modified.getProtocol()), u"/Protocols/Nightly Run");
    EXPECT_EQ(textOrEmpty(modified.getName()), u"Nightly");
    EXPECT_EQ(runtimeOf(modified), u"Count=3;Label=second;Extra=2.5;");
}

TEST(SchedulerTaskReader, GroupsOtherPropertiesAndBrokenFiles) {
    SchedulerTaskReader reader;
    SchedulerTask admin;
    reader.readTask(fixture("Admin/Cleanup.xml").c_str(), admin, true);
    EXPECT_EQ(admin.getGroup(), SchedulerTask::GroupAdmin);
    EXPECT_EQ(textOrEmpty(admin.getName()), u"Cleanup") << "the TaskName property has no effect";
    EXPECT_EQ(admin.getTaskType(), SchedulerTask::TaskService);
    EXPECT_EQ(admin.getDisabledReason(), SchedulerTask::DisabledBlockedByAdmin);
    // A runtime property without a name is kept rather than dropped, hence the text that starts
    // with "=".
    EXPECT_EQ(runtimeOf(admin), u"=empty name;");

    SchedulerTask broken;
    reader.readTask(fixture("core/Broken.xml").c_str(), broken, true);
    // Group, ID and name are still filled in for a file whose content cannot be used, so such a
    // task can be shown as disabled instead of vanishing.
    EXPECT_EQ(broken.getGroup(), SchedulerTask::GroupCore);
    EXPECT_EQ(textOrEmpty(broken.getID()), u"Broken");
    EXPECT_EQ(textOrEmpty(broken.getName()), u"Broken");
    EXPECT_EQ(broken.getDisabledReason(), SchedulerTask::DisabledInvalidDefinition);

    SchedulerTask missing;
    // A file that does not exist raises no exception. The task gets its name from the path, with
    // %20 decoded to a blank, and is marked as having an invalid definition.
    reader.readTask(fixture("core/Missing%20One.xml").c_str(), missing, false);
    EXPECT_EQ(textOrEmpty(missing.getName()), u"Missing One");
    EXPECT_EQ(missing.getDisabledReason(), SchedulerTask::DisabledInvalidDefinition);

    // The modification file is not XML: it disables the task and names it after itself.
    SchedulerTask plain;
    reader.readTask(fixture("other/Plain%20Task.xml").c_str(), plain, true);
    // The folder "other" matches no known group, which gives -1.
    EXPECT_EQ(plain.getGroup(), -1);
    // The type can only come from the task file itself, since the modification file does not
    // parse: what was read first survives the failure of the second read.
    EXPECT_EQ(plain.getTaskType(), SchedulerTask::TaskJavaClass);
    EXPECT_EQ(textOrEmpty(plain.getID()), u"Plain%20Task.2.xml");
    EXPECT_EQ(plain.getDisabledReason(), SchedulerTask::DisabledInvalidDefinition);
}

TEST(SchedulerTaskReader, UserFileNamePrefix) {
    WideString prefix;
    SchedulerTaskReader::getUserFileNamePrefix(u"o w:n", prefix);
    // Blank and colon in the owner are escaped first, then three escaped colons follow as the
    // separator. An owner named "owner" would give the beginning of the Nightly fixture's file
    // name.
    EXPECT_EQ(textOrEmpty(prefix), u"o%20w%3An%3A%3A%3A");
}

}  // namespace
