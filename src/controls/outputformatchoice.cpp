/*
 * Builds the format and effort combo boxes and keeps them consistent with each other. Each item
 * carries its format or effort as data, and Automatic carries kAutomaticData, so the choice is
 * read by item data rather than by position, which the separator shifts. ApplyEffortEnabled
 * recomputes the format box's tooltip and whether the effort can be chosen. It runs on each format
 * change, after Load, and after SetAutomaticFormats. choiceChanged follows that work for a format
 * change, and is emitted at once for an effort change.
 */
#include "controls/outputformatchoice.h"

#include "controls/tooltipcombobox.h"
#include "imaging/write/encode.h"
#include "program/text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>

#include <iterator>

namespace quolmir {

namespace {

// The effort box is read by position through this table, so it must list the efforts in the order
// the constructor adds them.
constexpr EncodeEffort kEfforts[] = {EncodeEffort::Faster, EncodeEffort::Smaller};

// The format combo's item data of Automatic; the formats' own are their enum values.
constexpr int kAutomaticData = -1;

} // namespace

OutputFormatChoice::OutputFormatChoice(QWidget* parent)
    : QWidget(parent), format_(new CTooltipComboBox(this)), effort_(new CTooltipComboBox(this)),
      effortLabel_(new QLabel(Text::tr("Effort:"), this)) {
    setObjectName(QStringLiteral("outputFormatChoice"));
    format_->setObjectName(QStringLiteral("formatCombo"));
    format_->setAccessibleName(Text::tr("Output format"));
    auto* model = qobject_cast<QStandardItemModel*>(format_->model());
    for (OutputFormat format : kOutputFormats) {
        // The formats' own names are not translated.
        format_->addItem(OutputFormatTitle(format), int(format));
        const QString reason = CannotWriteReason(format);
        if (!reason.isEmpty()) {
            const int index = format_->count() - 1;
            format_->SetItemTip(index, reason);
            if (model)
                model->item(index)->setEnabled(false);
        }
    }
    format_->insertSeparator(format_->count());
    format_->addItem(Text::tr("Automatic"), kAutomaticData);

    effort_->setObjectName(QStringLiteral("effortCombo"));
    effort_->setAccessibleName(Text::tr("Effort"));
    effort_->SetTooltipText(Text::tr("How hard the encoder works for a smaller file; JPEG has one way to write"));
    effort_->addItem(Text::tr("Faster"), int(EncodeEffort::Faster));
    effort_->SetItemTip(0, Text::tr("Writes quickly; the files are a little bigger"));
    effort_->addItem(Text::tr("Smaller"), int(EncodeEffort::Smaller));
    effort_->SetItemTip(1, Text::tr("Takes longer for files a few percent smaller"));

    auto* formatLabel = new QLabel(Text::tr("Forma&t:"), this);
    formatLabel->setObjectName(QStringLiteral("formatLabel"));
    formatLabel->setBuddy(format_);
    effortLabel_->setObjectName(QStringLiteral("effortLabel"));
    effortLabel_->setBuddy(effort_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(formatLabel);
    layout->addWidget(format_);
    layout->addSpacing(12);
    layout->addWidget(effortLabel_);
    layout->addWidget(effort_);
    layout->addStretch(1);
    setTabOrder(format_, effort_);

    connect(format_, &QComboBox::currentIndexChanged, this, [this] {
        ApplyEffortEnabled();
        Q_EMIT choiceChanged();
    });
    connect(effort_, &QComboBox::currentIndexChanged, this, &OutputFormatChoice::choiceChanged);
    // This must run after the Automatic item exists, since it looks that item up to set its
    // tooltip. It also makes the first ApplyEffortEnabled call.
    SetAutomaticFormats({std::begin(kDefaultAutoFormats), std::end(kDefaultAutoFormats)});
}

void OutputFormatChoice::Load(const CompressPageSettings& stored) {
    SetAutomaticFormats(stored.autoFormats);
    // A stored value with no item leaves the index at -1; Format() then gives JPEG and Effort()
    // gives Faster.
    format_->setCurrentIndex(format_->findData(stored.autoFormat ? kAutomaticData : int(stored.format)));
    effort_->setCurrentIndex(effort_->findData(int(stored.effort)));
    // This is called directly because setCurrentIndex emits currentIndexChanged only when the
    // index changes, so loading the choice already shown would skip the update.
    ApplyEffortEnabled();
}

void OutputFormatChoice::Store(ProfileChanges& changes) const {
    if (Automatic())
        changes.SetAutomaticFormat(automaticFormats_);
    else
        changes.SetOutputFormat(Format());
    changes.SetEncodeEffort(Effort());
}

OutputFormat OutputFormatChoice::Format() const {
    if (Automatic())
        return automaticFormats_.value(0, OutputFormat::Jpeg);
    const QVariant chosen = format_->currentData();
    return chosen.isValid() ? OutputFormat(chosen.toInt()) : OutputFormat::Jpeg;
}

bool OutputFormatChoice::Automatic() const {
    return format_->currentData() == QVariant(kAutomaticData);
}

void OutputFormatChoice::SetAutomaticFormats(const QList<OutputFormat>& formats) {
    // An empty list falls back to the default formats.
    automaticFormats_ = formats.isEmpty()
                            ? QList<OutputFormat>{std::begin(kDefaultAutoFormats), std::end(kDefaultAutoFormats)}
                            : formats;
    QStringList titles;
    for (OutputFormat format : automaticFormats_)
        titles << OutputFormatTitle(format);
    format_->SetItemTip(format_->findData(kAutomaticData),
                        Text::tr("For each picture, the smallest file that looks right among: %1")
                            .arg(titles.join(QStringLiteral(", "))));
    ApplyEffortEnabled();
}

EncodeEffort OutputFormatChoice::Effort() const {
    const int index = effort_->currentIndex();
    // An index outside the table, such as -1 with no current item, gives Faster.
    return index < 0 || index >= int(std::size(kEfforts)) ? EncodeEffort::Faster : kEfforts[index];
}

QComboBox* OutputFormatChoice::FormatBox() const {
    return format_;
}

QComboBox* OutputFormatChoice::EffortBox() const {
    return effort_;
}

void OutputFormatChoice::ApplyEffortEnabled() {
    // The closed box says what Automatic chooses among while it is the choice.
    format_->SetTooltipText(Automatic() ? format_->ItemTip(format_->currentIndex())
                                        : Text::tr("The file format the pictures are written in"));
    bool matters = Format() != OutputFormat::Jpeg;
    if (Automatic())
        matters = automaticFormats_.size() > 1 || automaticFormats_.value(0) != OutputFormat::Jpeg;
    effort_->setEnabled(matters);
    effortLabel_->setEnabled(matters);
}

} // namespace quolmir
