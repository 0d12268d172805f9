/*
 * Checks the autostart entry that core::SetAutoStart writes under $XDG_CONFIG_HOME/autostart and
 * later removes. ConfigHomeScope points that variable at a temporary folder for one test and
 * restores it afterwards. ExecProgramOf reads the entry back the way a desktop-entry reader would,
 * so a path with spaces, quotes, dollar signs, backticks, percent signs and backslashes must come
 * back unchanged. The tests also check two cases: a config home that is a regular file makes the
 * call fail and leaves the file untouched, and a relative config home falls back to ~/.config.
 */
#include "core/sys/AutoStart.h"

#include "support/TestSupport.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points XDG_CONFIG_HOME somewhere for one test and puts it back afterwards.
class ConfigHomeScope {
public:
    // Whether the variable was set is recorded separately from its value, because an unset
    // variable and an empty one must be restored differently.
    explicit ConfigHomeScope(const QString& path)
        : m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        , m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", path.toUtf8());
    }
    ~ConfigHomeScope()
    {
        if (m_had)
            qputenv("XDG_CONFIG_HOME", m_old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    bool m_had;
    QByteArray m_old;
};

// The Exec value as a desktop-entry reader sees it: string unescaping, then the quoted argument.
QString ExecProgramOf(const QString& entryPath)
{
    // The script gets the entry path as argv[1]. It checks Type and Name, undoes the string
    // escapes and '%%', then strips the one quoted argument, and fails on any unescaped '"', '`'
    // or '$'.
    const auto result = testsupport::RunPython(QStringLiteral(R"(
import configparser, sys
p = configparser.RawConfigParser(interpolation=None); p.optionxform = str
p.read(sys.argv[1], encoding='utf-8')
e = p['Desktop Entry']
assert e['Type'] == 'Application' and e['Name'] == 'Quillet'
# String escapes first, then field codes, then the one quoted argument.
v = e['Exec'].replace('\\\\', '\\').replace('%%', '%')
assert v[0] == '"' and v[-1] == '"', v
out, i = [], 1
while i < len(v) - 1:
    c = v[i]
    if c == '\\':
        assert v[i + 1] in '"`$\\', v
        out.append(v[i + 1]); i += 2; continue
    assert c not in '"`$', v
    out.append(c); i += 1
sys.stdout.write(''.join(out))
)"), {entryPath});
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return QString::fromUtf8(result.out);
}

TEST(SysAutoStartTest, EntryIsWrittenReadBackAndRemoved)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    ConfigHomeScope scope(config.path());
    const QString entry = config.filePath(QStringLiteral("autostart/Quillet.desktop"));
    EXPECT_EQ(core::AutoStartEntryPath(), entry);

    // Removing an entry that does not exist still counts as success.
    EXPECT_TRUE(core::SetAutoStart(false)); // nothing to remove
    for (const QString& program : {QStringLiteral("/opt/Quillet/lib/Quillet"),
                                   QStringLiteral("/home/u/My Apps/短信 \"$x\" `y` 100%\\/lib/Quillet")}) {
        SCOPED_TRACE(program.toStdString());
        ASSERT_TRUE(core::SetAutoStart(true, program));
        EXPECT_EQ(ExecProgramOf(entry), program);
    }
    // The running program is the default.
    ASSERT_TRUE(core::SetAutoStart(true));
    // With no program given, the entry points at the running binary, which /proc/self/exe links
    // to.
    EXPECT_EQ(ExecProgramOf(entry), QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());

    EXPECT_TRUE(core::SetAutoStart(false));
    EXPECT_FALSE(QFileInfo::exists(entry));
    // A second removal succeeds just like the first.
    EXPECT_TRUE(core::SetAutoStart(false));
}

TEST(SysAutoStartTest, UnwritableConfigFolderFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(testsupport::WriteAll(file, "a regular file"));
    // The config home is a regular file, so the autostart folder cannot be created under it.
    ConfigHomeScope scope(file);
    EXPECT_FALSE(core::SetAutoStart(true, QStringLiteral("/opt/Quillet/lib/Quillet")));
    EXPECT_EQ(testsupport::ReadAll(file), "a regular file");
}

TEST(SysAutoStartTest, RelativeConfigHomeIsIgnored)
{
    ConfigHomeScope scope(QStringLiteral("relative/config"));
    // A relative XDG_CONFIG_HOME is ignored, and the entry goes under ~/.config instead.
    EXPECT_EQ(core::AutoStartEntryPath(), QDir::homePath() + QStringLiteral("/.config/autostart/Quillet.desktop"));
}

} // namespace
