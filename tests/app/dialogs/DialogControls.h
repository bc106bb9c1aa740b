#pragma once

#include "app/program/frmMessageBox.h"
#include "engine/model/cRoot.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TreeFixture.h"

#include <QPushButton>

namespace zaltor::test {

// A control of a form by its design name.
template <typename T> T *child(const QWidget &form, const char *name)
{
    return form.findChild<T *>(QLatin1String(name));
}

// Answers the next message box with its first button and notes its text.
inline void answerFirst(QString *message)
{
    answerModal<frmMessageBox>([message](frmMessageBox *box) {
        *message = box->Message();
        box->buttons().at(0)->click();
    });
}

// The program with a shown root over two real folders, "s" and "t", with "docs" on both sides and
// the given files (paths in the temporary folder, content "x") made before it connects.
struct DocsRoot
{
    explicit DocsRoot(const QStringList &files = {})
    {
        ok = dir.createDir(QStringLiteral("s/docs")) && dir.createDir(QStringLiteral("t/docs")) && f.loaded;
        for (const QString &file : files)
            ok = dir.createFile(file, "x") && ok;
        root = f.engine->GetNewRoot(dir.absolute(QStringLiteral("s")), dir.absolute(QStringLiteral("t")),
                                    true, RootDisplay);
        docs = root->RootFolder->Folder(QStringLiteral("docs"));
        ok = ok && docs;
    }

    ControllerFixture f;
    TreeFixture dir;
    cRootPtr root;
    cFolderPtr docs;
    bool ok = false;
};

} // namespace zaltor::test
