// libFuzzer target for the INI reader and writer. Besides surviving any bytes, a document must read the same
// after being written and read again, and writing one key must change that key alone.
#include "settings/inidocument.h"
#include "settings/inifile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using quolmir::IniDocument;

namespace {

const QString kSections[] = {QStringLiteral("Resize"), QStringLiteral("FileList"), QStringLiteral("total"),
                             QStringLiteral("a")};
const QString kKeys[] = {QStringLiteral("Mode"), QStringLiteral("File0"), QStringLiteral("COUNT"),
                         QStringLiteral("k")};

void Require(bool condition) {
    if (!condition)
        std::abort();
}

QList<QString> Probe(const IniDocument& document) {
    QList<QString> values;
    for (const QString& section : kSections) {
        for (const QString& key : kKeys) {
            values.append(document.Value(section, key));
            Require(values.back().size() <= IniDocument::kMaxValueChars);
            (void)quolmir::ReadLeadingInt(values.back());
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    IniDocument document = IniDocument::Parse(bytes);
    const QList<QString> before = Probe(document);
    Require(Probe(IniDocument::Parse(document.Serialize())) == before);

    // The last bytes choose a key and give its new value.
    if (size < 2)
        return 0;
    const int section = data[size - 1] % 4;
    const int key = (data[size - 1] >> 2) % 4;
    QString value = QString::fromLatin1(bytes.last(std::min<qsizetype>(qsizetype(size) - 1, 64)).chopped(1));
    document.SetValue(kSections[section], kKeys[key], value);
    const IniDocument reread = IniDocument::Parse(document.Serialize());
    Require(reread.encoding() == document.encoding());
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    const QList<QString> after = Probe(reread);
    for (int i = 0; i < after.size(); ++i)
        Require(after[i] == (i == section * 4 + key ? value : before[i]));
    return 0;
}
