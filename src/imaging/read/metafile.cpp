#include "imaging/read/metafile.h"

#include "imaging/codec.h"
#include "imaging/deadline.h"
#include "imaging/read/picturefile.h"
#include "program/text.h"

#include "metafile/headersize.h"
#include "metafile/protocol.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>

#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcMetafile, "quolmir.imaging.metafile", QtWarningMsg)

namespace quolmir {

namespace mf = metafile;

namespace {

constexpr int kMaxErrorChars = 300;
constexpr int kMaxNaturalSide = 1000000;

QMutex helperMutex;
QString helperOverride;
std::atomic<int> timeLimitOverride{0};

QString helperPath() {
    {
        QMutexLocker lock(&helperMutex);
        if (!helperOverride.isEmpty())
            return helperOverride;
    }
    // Installed, the helper lives in libexec beside the program's bin folder (or in the program's own
    // folder); the build tree's copy serves tests and runs from the build folder.
    if (QCoreApplication::instance() != nullptr) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        for (const QString& candidate : {programFolder + QStringLiteral("/" QUOLMIR_INSTALLED_HELPER),
                                         programFolder + QStringLiteral("/quolmir-metafile")}) {
            const QFileInfo helper(candidate);
            if (helper.isFile() && helper.isExecutable())
                return helper.canonicalFilePath();
        }
    }
    return QStringLiteral(QUOLMIR_METAFILE_HELPER);
}

QString kindArgument(PictureFormat format) {
    return format == PictureFormat::Wmf ? QStringLiteral("wmf") : QStringLiteral("emf");
}

// The helper's own reason, from the last line it marked as one; anything else it printed is not trusted.
QString helperReason(const QByteArray& stderrBytes) {
    const QList<QByteArray> lines = stderrBytes.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (!it->startsWith(mf::kErrorPrefix))
            continue;
        QString reason = QString::fromUtf8(it->mid(qsizetype(sizeof mf::kErrorPrefix) - 1)).left(kMaxErrorChars);
        for (QChar& c : reason)
            if (!c.isPrint())
                c = u'?';
        return WithoutLibraryDetails(reason);
    }
    return {};
}

// The picture is named by path, or handed over open (descriptor >= 0) as the helper's standard input, which
// it then reads from its start: the file the program opened, whatever the name means by now.
Result<QByteArray> runHelper(PictureFormat format, const QString& path, int descriptor, const QStringList& extra,
                             const char* verb) {
    using R = Result<QByteArray>;
    const QString name = PictureFormatName(format);
    QProcess process;
    process.setProgram(helperPath());
    process.setArguments(QStringList{QLatin1String(verb), kindArgument(format),
                                     descriptor >= 0 ? QStringLiteral("-") : path} +
                         extra);
    process.setStandardInputFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent, descriptor] {
        // Runs in the child between fork and exec: only async-signal-safe calls. The helper goes with the
        // program, whatever ends it (a kill, a crash), rather than drawing on alone to its processor-time
        // limit; a program already gone by now is not waited for. No core file either: a crash on a damaged
        // picture must not leave one in the user's folder.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        const rlimit memory{rlim_t(MetafileRenderer::kMemoryLimitBytes), rlim_t(MetafileRenderer::kMemoryLimitBytes)};
        ::setrlimit(RLIMIT_AS, &memory);
        const rlimit cpu{rlim_t(MetafileRenderer::kCpuLimitSeconds), rlim_t(MetafileRenderer::kCpuLimitSeconds + 1)};
        ::setrlimit(RLIMIT_CPU, &cpu);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (descriptor >= 0 && ::dup2(descriptor, STDIN_FILENO) != STDIN_FILENO)
            ::_exit(127);
    });
    process.start();
    if (!process.waitForStarted(-1)) {
        // Starting a process takes descriptors for its pipes: none left is the machine's state, not the
        // helper's fault.
        for (const int error : {EMFILE, ENFILE})
            if (process.errorString().endsWith(qt_error_string(error)))
                return R::Failure(ReadFailureText(error));
        return R::Failure(Text::tr("cannot start the %1 decoder (%2): %3")
                              .arg(name, process.program(), process.errorString()));
    }
    const int limit = timeLimitOverride.load() > 0 ? timeLimitOverride.load() : MetafileRenderer::kTimeLimitMs;
    // Waited for in short steps, so that ending every time limit (EndAllTimeLimits) ends this one too.
    constexpr int kStepMs = 100;
    bool finished = false;
    for (int waited = 0; !finished && waited < limit && !AllTimeLimitsEnded(); waited += kStepMs)
        finished = process.waitForFinished(std::min(kStepMs, limit - waited)) ||
                   process.state() == QProcess::NotRunning;
    if (!finished) {
        process.kill();
        process.waitForFinished(-1);
        qCInfo(lcMetafile) << "stopped the helper after" << limit << "ms on" << path;
        return R::Failure(Text::tr("the %1 picture took longer than %2 seconds to draw")
                              .arg(name)
                              .arg(limit / 1000.0));
    }
    // A crashed process's exit code is the signal that ended it.
    if ((process.exitStatus() == QProcess::CrashExit && process.exitCode() == SIGXCPU) ||
        (process.exitStatus() == QProcess::NormalExit && process.exitCode() == mf::kExitOutOfTime))
        return R::Failure(Text::tr("the %1 picture took longer than %2 seconds of processor time to draw")
                              .arg(name)
                              .arg(MetafileRenderer::kCpuLimitSeconds));
    if (process.exitStatus() == QProcess::CrashExit)
        return R::Failure(Text::tr("the %1 decoder crashed on this picture").arg(name));
    switch (process.exitCode()) {
    case mf::kExitOk:
        return process.readAllStandardOutput();
    case mf::kExitEmfPlusOnly:
        return R::Failure(Text::tr("EMF+ drawing is not supported"));
    default: {
        const QString reason = helperReason(process.readAllStandardError());
        const QString text = Text::tr("cannot decode the %1 picture").arg(name);
        return R::Failure(reason.isEmpty() ? text : text + QStringLiteral(": ") + reason);
    }
    }
}

QString garbled(PictureFormat format) {
    return Text::tr("the %1 decoder gave an answer that does not fit the question").arg(PictureFormatName(format));
}

// Reads "<decimal>" followed by the expected separator; false when anything else is there.
bool readNumber(const QByteArray& text, qsizetype* at, char separator, qint64* value) {
    qsizetype i = *at;
    qint64 v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - *at < 9)
        v = v * 10 + (text[i++] - '0');
    if (i == *at || i >= text.size() || text[i] != separator)
        return false;
    *value = v;
    *at = i + 1;
    return true;
}

} // namespace

void MetafileRenderer::SetHelperForTesting(const QString& helper, int timeLimitMs) {
    QMutexLocker lock(&helperMutex);
    helperOverride = helper;
    timeLimitOverride = timeLimitMs;
}

Result<MetafileSize> MetafileRenderer::Measure(PictureFormat format, const QString& path) {
    return measure(format, path, -1);
}

Result<MetafileSize> MetafileRenderer::Measure(PictureFormat format, const PictureFile& file) {
    return measure(format, file.path(), file.descriptor());
}

Result<MetafileSize> MetafileRenderer::measure(PictureFormat format, const QString& path, int descriptor) {
    using R = Result<MetafileSize>;
    const auto answer = runHelper(format, path, descriptor, {}, "measure");
    if (!answer)
        return R::Failure(answer.error());
    const QByteArray& text = answer.value();
    qsizetype at = 0;
    qint64 w = 0;
    qint64 h = 0;
    if (!readNumber(text, &at, ' ', &w) || !readNumber(text, &at, '\n', &h) || at != text.size() || w < 1 ||
        h < 1 || w > kMaxNaturalSide || h > kMaxNaturalSide)
        return R::Failure(garbled(format));
    return MetafileSize{int(w), int(h)};
}

std::optional<MetafileSize> MetafileRenderer::HeaderSize(PictureFormat format, const QByteArray& head) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.constData());
    const auto size = format == PictureFormat::Emf   ? mf::EmfNaturalSize(bytes, size_t(head.size()))
                      : format == PictureFormat::Wmf ? mf::PlaceableWmfNaturalSize(bytes, size_t(head.size()))
                                                     : std::nullopt;
    if (!size || size->width > kMaxNaturalSide || size->height > kMaxNaturalSide)
        return std::nullopt;
    return MetafileSize{size->width, size->height};
}

Result<vips::VImage> MetafileRenderer::Render(PictureFormat format, const QString& path, double width, double height) {
    return render(format, path, -1, width, height);
}

Result<vips::VImage> MetafileRenderer::Render(PictureFormat format, const PictureFile& file, double width,
                                              double height) {
    return render(format, file.path(), file.descriptor(), width, height);
}

Result<vips::VImage> MetafileRenderer::render(PictureFormat format, const QString& path, int descriptor, double width,
                                              double height) {
    using R = Result<vips::VImage>;
    if (!(width >= 1 && height >= 1 && width <= mf::kMaxSide && height <= mf::kMaxSide &&
          std::floor(width) * std::floor(height) <= double(mf::kMaxPixels)))
        return R::Failure(Text::tr("cannot draw a %1 picture %2 x %3 pixels large")
                              .arg(PictureFormatName(format))
                              .arg(width)
                              .arg(height));
    const auto answer = runHelper(format, path, descriptor,
                                  {QString::number(width, 'g', 17), QString::number(height, 'g', 17)}, "render");
    if (!answer)
        return R::Failure(answer.error());
    const QByteArray& ppm = answer.value();
    const qint64 w = qint64(width);
    const qint64 h = qint64(height);
    qsizetype at = 3;
    qint64 gotW = 0;
    qint64 gotH = 0;
    qint64 maxValue = 0;
    if (!ppm.startsWith("P6\n") || !readNumber(ppm, &at, ' ', &gotW) || !readNumber(ppm, &at, '\n', &gotH) ||
        !readNumber(ppm, &at, '\n', &maxValue) || gotW != w || gotH != h || maxValue != 255 ||
        ppm.size() - at != w * h * 3)
        return R::Failure(garbled(format));
    // A drawing that came out all white lost its picture on the way (libemf2svg drops some mappings):
    // writing it would pass a blank page off as the user's picture.
    if (std::all_of(ppm.constBegin() + at, ppm.constEnd(), [](char c) { return c == '\xFF'; }))
        return R::Failure(Text::tr("cannot decode the %1 picture: its drawing came out blank")
                              .arg(PictureFormatName(format)));
    VipsImage* image = vips_image_new_from_memory_copy(ppm.constData() + at, size_t(w * h * 3), int(w), int(h), 3,
                                                       VIPS_FORMAT_UCHAR);
    if (image == nullptr) {
        vips_error_clear();
        return R::Failure(Text::tr("out of memory for the %1 picture").arg(PictureFormatName(format)));
    }
    image->Type = VIPS_INTERPRETATION_sRGB;
    image->Xres = image->Yres = kPixelsPerMm;
    return vips::VImage(image);
}

} // namespace quolmir
