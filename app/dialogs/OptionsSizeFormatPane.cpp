/*
 * Offers three radio buttons, one for each stored ViewSizeFormat index from 0 to 2, each with an
 * indented note below it. Read checks the button at the stored index. Write stores the index of
 * the checked button and reports whether it differs from the stored one.
 */
#include "app/dialogs/OptionsSizeFormatPane.h"

#include "engine/storage/cSettings.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zaltor {

OptionsSizeFormatPane::OptionsSizeFormatPane(QSet<const QWidget *> &controls)
    : OptionsPane(controls)
{
    auto *column = this->column();
    const char *captions[] = {"Windows (default)", "Optimized", "Bytes"};
    const char *notes[] = {"Size in KB, below 1 KB in bytes (1,234 KB)",
                           "Size optimized with two rounded digits (1.23 MB)",
                           "Full size in bytes (1,234,567)"};
    const QChar letters[] = {u'W', u'O', u'B'};
    for (int i = 0; i < 3; ++i) {
        // The object names follow the index: optSize_0 to optSize_2, and Label14 to Label16 for
        // the notes.
        auto *option = named(new QRadioButton, QStringLiteral("optSize_%1").arg(i));
        option->setText(withMnemonic(text(QString::fromLatin1(captions[i])), letters[i]));
        auto *note = named(new QLabel, QStringLiteral("Label%1").arg(14 + i));
        note->setText(text(QString::fromLatin1(notes[i])));
        // The indent puts each note under its button's text.
        note->setIndent(22);
        column->addWidget(option);
        column->addWidget(note);
        column->addSpacing(6);
        m_optSize[i] = option;
    }
}

void OptionsSizeFormatPane::Read(const cSettings &settings)
{
    // An index outside 0 to 2 checks no button.
    if (settings.ViewSizeFormat >= 0 && settings.ViewSizeFormat < qint32(m_optSize.size()))
        m_optSize[settings.ViewSizeFormat]->setChecked(true);
}

bool OptionsSizeFormatPane::Write(cSettings &settings) const
{
    bool changed = false;
    for (qint32 format = 0; format < qint32(m_optSize.size()); ++format)
        if (m_optSize[format]->isChecked() && format != settings.ViewSizeFormat) {
            settings.ViewSizeFormat = format;
            changed = true;
        }
    return changed;
}

} // namespace zaltor
