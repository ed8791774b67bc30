// A file dialog that the modal hook hands over, worked as a person works it: a name typed into its
// file-name box and its Open (or Save) button clicked.
#pragma once

#include "support/LeftClick.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// The folder the dialog shows, or an empty text when it is no file dialog.
inline QString FileDialogFolder(QWidget* pDialog)
{
    auto* dialog = qobject_cast<QFileDialog*>(pDialog);
    return dialog ? dialog->directory().absolutePath() : QString();
}

// Types the name over what the name box holds and clicks the accepting button; whether the dialog
// took it.
inline bool TypeFileNameAndAccept(QWidget* pDialog, const QString& name)
{
    auto* dialog = qobject_cast<QFileDialog*>(pDialog);
    auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    auto* box = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    if (!edit || !box)
        return false;
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : name)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
    // The name box's completion list, if it came up, goes as the person clicks elsewhere.
    if (edit->completer() && edit->completer()->popup())
        edit->completer()->popup()->hide();
    QPushButton* accept = nullptr;
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
            accept = qobject_cast<QPushButton*>(b);
    if (!accept || !accept->isEnabled())
        return false;
    LeftClick(accept);
    return dialog->result() == QDialog::Accepted;
}
