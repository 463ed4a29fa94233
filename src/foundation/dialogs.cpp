/*
 * Routes every box through one replaceable Dialogs object. A file-scope quiet implementation is
 * the default, and install swaps the global pointer. The Ask functions fetch instance() on each
 * call and add the application title. The pointer is not owned, so an installed object must
 * outlive its installation or be replaced with install(nullptr).
 */
#include "dialogs.h"

#include "programversion.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Used before a real implementation is installed (tools, early start-up): writes the text to
// standard error and answers No, so nothing happens on an unanswered question.
class QuietDialogs final : public Dialogs
{
public:
    void message(Kind, const QString& text, const QString& title) override
    {
        QTextStream(stderr) << title << u": "_s << text << Qt::endl;
    }
    bool question(Kind kind, const QString& text, const QString& title) override
    {
        message(kind, text, title);
        // False is No, so callers that act only on Yes do nothing.
        return false;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override
    {
        // nullopt means cancelled, for the plain input box and for secret, which falls back to it.
        return std::nullopt;
    }
};

QuietDialogs g_quiet;
// Starts at the quiet object, so instance() works before anything is installed.
Dialogs* g_current = &g_quiet;

} // namespace

Dialogs& Dialogs::instance()
{
    return *g_current;
}

void Dialogs::install(Dialogs* dialogs)
{
    g_current = dialogs ? dialogs : &g_quiet;
}

QString Dialogs::applicationTitle()
{
    return u"agroNEST "_s + ProgramVersion::text();
}

namespace Ask {
void information(const QString& text)
{
    Dialogs::instance().message(Dialogs::Kind::Information, text, Dialogs::applicationTitle());
}
void warning(const QString& text)
{
    Dialogs::instance().message(Dialogs::Kind::Warning, text, Dialogs::applicationTitle());
}
void error(const QString& text)
{
    Dialogs::instance().message(Dialogs::Kind::Error, text, Dialogs::applicationTitle());
}
void plain(const QString& text)
{
    Dialogs::instance().message(Dialogs::Kind::Plain, text, Dialogs::applicationTitle());
}
bool yesNo(const QString& text, Dialogs::Kind kind)
{
    return Dialogs::instance().question(kind, text, Dialogs::applicationTitle());
}
} // namespace Ask
