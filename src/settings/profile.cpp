/*
 * Maps the profile's Resize, Compress, Output and Batch keys to the settings the pages and the run
 * use, and gathers changes in ProfileChanges to write in one profile update. Each reader loads the
 * whole profile once through ReadProfile. The page readers keep texts and default an empty
 * percent, level or file size to "100". The run readers turn them into numbers with
 * ReadLeadingInt, so a missing number runs as 0. Mode texts are compared exactly, so "percent" in
 * lower case is not the percent mode.
 */
#include "settings/profile.h"

#include "program/text.h"
#include "settings/datafiles.h"
#include "settings/inifile.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <climits>

namespace quolmir {

namespace {

const QString kResize = QStringLiteral("Resize");
const QString kCompress = QStringLiteral("Compress");
const QString kOutput = QStringLiteral("Output");
const QString kBatch = QStringLiteral("Batch");

const QString kMode = QStringLiteral("Mode");
const QString kPercent = QStringLiteral("Percent");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kMatchMode = QStringLiteral("MatchMode");
const QString kMaxWidth = QStringLiteral("MaxWidth");
const QString kMaxHeight = QStringLiteral("MaxHeight");
const QString kLevel = QStringLiteral("Level");
const QString kFileSize = QStringLiteral("FileSize");
const QString kMaxFileSize = QStringLiteral("MaxFileSize");
const QString kFormat = QStringLiteral("Format");
const QString kEffort = QStringLiteral("Effort");
const QString kLookScore = QStringLiteral("LookScore");
const QString kAutoFormats = QStringLiteral("AutoFormats");
const QString kScaleDownToFit = QStringLiteral("ScaleDownToFit");
const QString kShowScore = QStringLiteral("ShowScore");
const QString kAutomatic = QStringLiteral("auto");
const QString kPath = QStringLiteral("Path");
const QString kOpenFolderAfterDone = QStringLiteral("OpenFolderAfterDone");
const QString kMemoryLimit = QStringLiteral("MemoryLimit");
const QString kNeverBigger = QStringLiteral("NeverBigger");
const QString kKeepSubfolders = QStringLiteral("KeepSubfolders");
const QString kKeepDetails = QStringLiteral("KeepDetails");

// Mode texts as stored; compared exactly, letter case included.
const QString kPercentMode = QStringLiteral("Percent");
const QString kValueMode = QStringLiteral("Value");
const QString kLevelMode = QStringLiteral("Level");
const QString kSizeMode = QStringLiteral("Size");
const QString kLookMode = QStringLiteral("Look");

// The readers below are the front ends' (see datafiles.h): each shows what its reading said.
IniDocument ReadProfile() {
    // An unreadable profile gives an empty document, so every key reads as missing.
    return CallAndShow([](auto& said) { return OpenIniForRead(GetProfilePath(said), said); });
}

QString OrHundred(const QString& text) {
    // Only a missing or empty value becomes "100"; Value has trimmed the blanks already.
    return text.isEmpty() ? QStringLiteral("100") : text;
}

// A named choice of the profile: the default when the key is missing or empty, and for a text no choice has,
// with its message, shown once a text for the life of the program (the pages and the run read it again and
// again).
template <typename T>
T ReadChoice(const IniDocument& profile, const QString& key, T fallback,
             std::optional<T> (*parse)(const QString&), const char* message) {
    const QString text = profile.Value(kCompress, key);
    // A blank value means no choice was made and says nothing.
    if (text.trimmed().isEmpty())
        return fallback;
    if (const auto parsed = parse(text))
        return *parsed;
    // There is one set per value type, shared by every thread, so the mutex guards it. Each
    // key=text pair is shown at most once, and any later reading of it falls back silently.
    static QMutex mutex;
    static QSet<QString> said;
    {
        const QMutexLocker lock(&mutex);
        if (said.contains(key + u'=' + text))
            return fallback;
        said.insert(key + u'=' + text);
    }
    // Shown after the lock is released, so other readers are not held while it is shown.
    ShowMessage(Text::tr(message).arg(text));
    return fallback;
}

// The format (or the automatic choice), the effort and the look mode's keys, as the page and the run read
// them alike.
template <typename Settings>
void ReadOutputChoices(const IniDocument& profile, Settings* settings) {
    // Any letter case is accepted: "Auto" and "AUTO" both select the automatic choice.
    settings->autoFormat = profile.Value(kCompress, kFormat).trimmed().compare(kAutomatic, Qt::CaseInsensitive) == 0;
    // With auto, Format holds "auto" and is not parsed, so it raises no unknown-format message.
    if (!settings->autoFormat)
        settings->format =
            ReadChoice(profile, kFormat, OutputFormat::Jpeg, &ParseOutputFormat, kUnknownFormatMessage);
    settings->effort = ReadChoice(profile, kEffort, EncodeEffort::Faster, &ParseEncodeEffort, kUnknownEffortMessage);
    settings->lookScore = ReadChoice(profile, kLookScore, 85, &ParseLookTarget, kUnknownLookMessage);
    // The fallback is the list's value as the struct starts it.
    settings->autoFormats = ReadChoice(profile, kAutoFormats, settings->autoFormats, &ParseOutputFormatList,
                                       kUnknownAutoFormatsMessage);
    // The automatic choice starts from the first listed format; QList::first needs autoFormats to
    // hold at least one.
    if (settings->autoFormat)
        settings->format = settings->autoFormats.first();
    // Only "1" is on; "true" or "yes" read as off.
    settings->scaleDownToFit = profile.Value(kCompress, kScaleDownToFit) == QLatin1String("1");
}

} // namespace

QString FindMatchModeName(const QString& text) {
    const QStringList names = MatchMode::Names();
    // Case-insensitive prefix match in the order of Names(): an empty text matches the first name.
    for (const QString& name : names) {
        if (name.startsWith(text, Qt::CaseInsensitive))
            return name;
    }
    // An unknown text falls back to the first name; first() needs Names() to be non-empty.
    return names.first();
}

ResizePageSettings ReadResizePageSettings() {
    const IniDocument profile = ReadProfile();
    const QString mode = profile.Value(kResize, kMode);
    ResizePageSettings settings;
    // An empty or missing Mode shows as percent; any other text, a different letter case included,
    // shows as by value.
    settings.mode = mode.isEmpty() || mode == kPercentMode ? ResizeMode::ByPercent : ResizeMode::ByValue;
    settings.percent = OrHundred(profile.Value(kResize, kPercent));
    settings.width = profile.Value(kResize, kWidth);
    settings.height = profile.Value(kResize, kHeight);
    settings.matchMode = FindMatchModeName(profile.Value(kResize, kMatchMode));
    return settings;
}

ResizeSettings ReadResizeSettingsForRun() {
    const IniDocument profile = ReadProfile();
    ResizeSettings settings;
    // Here only an exact "Percent" is by percent; an empty Mode runs by value.
    settings.mode =
        profile.Value(kResize, kMode) == kPercentMode ? ResizeMode::ByPercent : ResizeMode::ByValue;
    settings.percent = ReadLeadingInt(profile.Value(kResize, kPercent));
    settings.width = ReadLeadingInt(profile.Value(kResize, kWidth));
    settings.height = ReadLeadingInt(profile.Value(kResize, kHeight));
    // Kept as stored text, not matched to a name as the page does.
    settings.matchMode = profile.Value(kResize, kMatchMode);
    return settings;
}

CompressPageSettings ReadCompressPageSettings() {
    const IniDocument profile = ReadProfile();
    const QString mode = profile.Value(kCompress, kMode);
    CompressPageSettings settings;
    // Empty or "Level" is by level, "Look" is by look, and any other text is by size.
    settings.mode = mode.isEmpty() || mode == kLevelMode ? CompressMode::ByLevel
                    : mode == kLookMode                  ? CompressMode::ByLook
                                                         : CompressMode::BySize;
    settings.level = OrHundred(profile.Value(kCompress, kLevel));
    settings.fileSizeKb = OrHundred(profile.Value(kCompress, kFileSize));
    ReadOutputChoices(profile, &settings);
    settings.showScore = profile.Value(kCompress, kShowScore) == QLatin1String("1");
    return settings;
}

CompressSettings ReadCompressSettingsForRun() {
    const IniDocument profile = ReadProfile();
    CompressSettings settings;
    const QString mode = profile.Value(kCompress, kMode);
    // An empty Mode gives by size here, where the page shows by level.
    settings.mode = mode == kLevelMode ? CompressMode::ByLevel
                    : mode == kLookMode ? CompressMode::ByLook
                                        : CompressMode::BySize;
    settings.level = ReadLeadingInt(profile.Value(kCompress, kLevel));
    settings.fileSizeKb = ReadLeadingInt(profile.Value(kCompress, kFileSize));
    ReadOutputChoices(profile, &settings);
    settings.scoreOutput = profile.Value(kCompress, kShowScore) == QLatin1String("1");
    return settings;
}

QString ReadOutputFolder() {
    return ReadProfileValue(kOutput, kPath);
}

qint64 ReadMemoryLimit() {
    // A missing or malformed limit gives 0.
    return ParseMemorySize(ReadProfileValue(kBatch, kMemoryLimit)).value_or(0);
}

OutputOptions ReadOutputOptions() {
    const IniDocument profile = ReadProfile();
    // Only the exact text "1" turns an option on.
    auto on = [&profile](const QString& key) { return profile.Value(kOutput, key) == QLatin1String("1"); };
    OutputOptions options;
    options.neverBigger = on(kNeverBigger);
    options.keepSubfolders = on(kKeepSubfolders);
    options.keepDetails = on(kKeepDetails);
    return options;
}

ListMaximaTexts ReadListMaximaTexts() {
    const IniDocument profile = ReadProfile();
    // The texts as stored, not parsed; missing keys give empty texts.
    return {profile.Value(kResize, kMaxWidth), profile.Value(kResize, kMaxHeight)};
}

ProfileChanges& ProfileChanges::Add(const QString& section, const QString& key, const QString& value) {
    // Changes are only queued. The same key may be queued twice, and since Write applies them in
    // order, the last one wins.
    changes_.append({section, key, value});
    return *this;
}

ProfileChanges& ProfileChanges::SetResizeMode(ResizeMode mode) {
    return Add(kResize, kMode, mode == ResizeMode::ByPercent ? kPercentMode : kValueMode);
}

ProfileChanges& ProfileChanges::SetResizePercent(int percent) {
    return Add(kResize, kPercent, QString::number(percent));
}

ProfileChanges& ProfileChanges::SetResizeWidth(int width) {
    return Add(kResize, kWidth, QString::number(width));
}

ProfileChanges& ProfileChanges::SetResizeHeight(int height) {
    return Add(kResize, kHeight, QString::number(height));
}

ProfileChanges& ProfileChanges::SetMatchMode(const QString& name) {
    return Add(kResize, kMatchMode, name);
}

ProfileChanges& ProfileChanges::SetCompressMode(CompressMode mode) {
    return Add(kCompress, kMode,
               mode == CompressMode::ByLevel ? kLevelMode : mode == CompressMode::ByLook ? kLookMode : kSizeMode);
}

ProfileChanges& ProfileChanges::SetCompressLevel(int level) {
    return Add(kCompress, kLevel, QString::number(level));
}

ProfileChanges& ProfileChanges::SetCompressFileSize(int kilobytes) {
    return Add(kCompress, kFileSize, QString::number(kilobytes));
}

ProfileChanges& ProfileChanges::SetOutputFormat(OutputFormat format) {
    return Add(kCompress, kFormat, OutputFormatName(format));
}

ProfileChanges& ProfileChanges::SetEncodeEffort(EncodeEffort effort) {
    return Add(kCompress, kEffort, EncodeEffortName(effort));
}

ProfileChanges& ProfileChanges::SetAutomaticFormat(const QList<OutputFormat>& formats) {
    // Two changes: Format becomes "auto" and the formats go under AutoFormats.
    Add(kCompress, kFormat, kAutomatic);
    return Add(kCompress, kAutoFormats, OutputFormatListName(formats));
}

ProfileChanges& ProfileChanges::SetLookScore(int score) {
    return Add(kCompress, kLookScore, QString::number(score));
}

ProfileChanges& ProfileChanges::SetScaleDownToFit(bool on) {
    return Add(kCompress, kScaleDownToFit, on ? QStringLiteral("1") : QStringLiteral("0"));
}

ProfileChanges& ProfileChanges::SetShowScore(bool on) {
    return Add(kCompress, kShowScore, on ? QStringLiteral("1") : QStringLiteral("0"));
}

ProfileChanges& ProfileChanges::SetOutputFolder(const QString& folder) {
    return Add(kOutput, kPath, folder);
}

ProfileChanges& ProfileChanges::SetOpenFolderAfterDone(bool open) {
    // Stored as Yes or No, unlike the 1 and 0 of the other flags.
    return Add(kOutput, kOpenFolderAfterDone, open ? QStringLiteral("Yes") : QStringLiteral("No"));
}

ProfileChanges& ProfileChanges::SetOutputOptions(const OutputOptions& options) {
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    Add(kOutput, kKeepDetails, flag(options.keepDetails));
    Add(kOutput, kNeverBigger, flag(options.neverBigger));
    return Add(kOutput, kKeepSubfolders, flag(options.keepSubfolders));
}

ProfileChanges& ProfileChanges::SetListMaxima(int width, int height, int fileSizeKb) {
    // Width and height go to Resize, the file size to Compress.
    Add(kResize, kMaxWidth, QString::number(width));
    Add(kResize, kMaxHeight, QString::number(height));
    return Add(kCompress, kMaxFileSize, QString::number(fileSizeKb));
}

bool ProfileChanges::Write(QList<RaisedMessage>& said) const {
    // All queued changes go into one document that UpdateProfile reads and writes once, so a
    // failure leaves the other keys as they were.
    return UpdateProfile(
        [this](IniDocument& profile) {
            for (const Change& change : changes_)
                profile.SetValue(change.section, change.key, change.value);
        },
        said);
}

bool ProfileChanges::Write() const {
    return CallAndShow([this](auto& said) { return Write(said); });
}

std::optional<qint64> ParseMemorySize(const QString& text) {
    // The text is one to fifteen digits, an optional K, M, G or T in either case, then an optional
    // B. "512M" gives 536870912 and "64kb" gives 65536; "1.5G" and "512 MB" are refused.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,15})([kKmMgGtT]?)[bB]?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    qint64 value = match.captured(1).toLongLong();
    const QString unit = match.captured(2).toUpper();
    const int shift = unit == u"K" ? 10 : unit == u"M" ? 20 : unit == u"G" ? 30 : unit == u"T" ? 40 : 0;
    // Zero is refused, and so is any value the shift would overflow: for T the limit is LLONG_MAX
    // >> 40 = 8388607.
    if (value <= 0 || value > (LLONG_MAX >> shift))
        return std::nullopt;
    return value << shift;
}

} // namespace quolmir
