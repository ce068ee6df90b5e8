/*
 * Checks how the batch names its outputs. A source path becomes an output path in the output
 * folder: the file name is lower-cased and its ending replaced by jpg. Within one batch, names are
 * kept apart with " (n)" suffixes. Kept subfolders come from the folder common to the batch or
 * from a folder argument, and any that would leave the output folder are refused. A source that a
 * later output would replace is found even through links. Each `_data` slot fills a table of rows,
 * and the slot of the same name runs once per row, reading it with QFETCH; tests that touch the
 * disk work inside a QTemporaryDir removed at the end of the test.
 */
#include "batch/outputpath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace quolmir;

// Each private slot is one test, run by QTest in declaration order; a slot named X_data supplies
// the rows for slot X under the column names given to addColumn.
class TestOutputPath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildOutputPath_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        // The rows spell out the naming rule: only the file name is lower-cased and its last
        // ending is replaced by jpg, while the folder keeps its case; /Pics/IMG_0001.PNG in /out
        // gives /out/img_0001.jpg.
        QTest::newRow("upper-case name, png") << "/out"
                                              << "/Pics/IMG_0001.PNG"
                                              << "/out/img_0001.jpg";
        QTest::newRow("folder keeps its capitals") << "/Out/Sub"
                                                   << "/Pics/IMG_0001.PNG"
                                                   << "/Out/Sub/img_0001.jpg";
        QTest::newRow("JPG lower-cased") << "/out"
                                         << "/Pics/Photo.JPG"
                                         << "/out/photo.jpg";
        QTest::newRow("jpeg shortened") << "/out"
                                        << "/pics/photo.jpeg"
                                        << "/out/photo.jpg";
        QTest::newRow("tiff shortened") << "/out"
                                        << "/pics/scan.tiff"
                                        << "/out/scan.jpg";
        QTest::newRow("bmp") << "/out"
                             << "/pics/a.bmp"
                             << "/out/a.jpg";
        // Without a dot there is no ending to replace, and a name whose last letters are jpg in
        // any case is taken as already ending in it: photojpg gets nothing added, PHOTOJPG is only
        // lower-cased, while scan becomes scan.jpg.
        QTest::newRow("no dot, ends in jpg") << "/out"
                                             << "/pics/photojpg"
                                             << "/out/photojpg";
        QTest::newRow("no dot, ends in JPG") << "/out"
                                             << "/pics/PHOTOJPG"
                                             << "/out/photojpg";
        QTest::newRow("no dot, other ending") << "/out"
                                              << "/pics/scan"
                                              << "/out/scan.jpg";
        // A trailing dot counts as an empty ending, so scan. becomes scan.jpg and not scan..jpg.
        QTest::newRow("name ends in a dot") << "/out"
                                            << "/pics/scan."
                                            << "/out/scan.jpg";
        // Folder and name are joined with exactly one slash whether or not the folder ends in one,
        // so the root folder / gives /a.jpg.
        QTest::newRow("trailing slash not doubled") << "/out/"
                                                    << "/pics/a.png"
                                                    << "/out/a.jpg";
        QTest::newRow("root folder") << "/"
                                     << "/pics/a.png"
                                     << "/a.jpg";
        // Only ASCII letters are lower-cased here: PFEL becomes pfel while Ä and É keep their
        // capitals.
        QTest::newRow("non-ASCII letters kept")
            << "/out" << QString::fromUtf8("/pics/ÄPFEL_Été.PNG") << QString::fromUtf8("/out/Äpfel_Été.jpg");
        // Only the text after the last dot is the ending; earlier dots stay in the name and are
        // lower-cased with it.
        QTest::newRow("multiple dots: only the last counts") << "/out"
                                                             << "/pics/Trip.2023.v2.PNG"
                                                             << "/out/trip.2023.v2.jpg";
        // A dot in a folder name is not the file's ending: scan has none, so it takes .jpg.
        QTest::newRow("dot in a folder name only") << "/out"
                                                   << "/pics/my.album/scan"
                                                   << "/out/scan.jpg";
        // A source given as a bare name, with no folder, still goes into the output folder under
        // its lower-cased name.
        QTest::newRow("source without a folder") << "/out"
                                                 << "A.GIF"
                                                 << "/out/a.jpg";
        // An empty output folder gives an empty path, not a path relative to the working folder.
        QTest::newRow("empty folder gives no path") << ""
                                                    << "/pics/a.png"
                                                    << "";
    }
    // The whole path is compared, so a change of case, a doubled slash or a wrong ending each fail
    // the row.
    void buildOutputPath() {
        QFETCH(QString, folder);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QCOMPARE(BuildOutputPath(folder, source), expected);
    }

    // Within one batch no two pictures share an output: the first keeps the name, later ones take the next
    // free " (n)" name, and a name some picture has of its own is never taken from it.
    void batchOutputsAreDistinct_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("distinct") << QStringList{"/a/x.png", "/a/y.png"} << QStringList{"x.jpg", "y.jpg"};
        // photo.png and photo.jpg both map to photo.jpg; the first in source order keeps it and
        // the second takes photo (2).jpg.
        QTest::newRow("two formats") << QStringList{"/a/photo.png", "/a/photo.jpg"}
                                     << QStringList{"photo.jpg", "photo (2).jpg"};
        QTest::newRow("two folders, three times")
            << QStringList{"/a/IMG_0001.JPG", "/b/IMG_0001.jpg", "/c/img_0001.tif"}
            << QStringList{"img_0001.jpg", "img_0001 (2).jpg", "img_0001 (3).jpg"};
        // Traced: /a/p.png takes p.jpg; the next free suffix would be p (2).jpg, but /c/p (2).png
        // maps to that as its own name, so /b/p.png skips to p (3).jpg. Every source's own name is
        // therefore known before any suffix is handed out.
        QTest::newRow("a later picture's own name is kept for it")
            << QStringList{"/a/p.png", "/b/p.png", "/c/p (2).png"}
            << QStringList{"p.jpg", "p (3).jpg", "p (2).jpg"};
        QTest::newRow("no extension") << QStringList{"/a/scan", "/b/scan"} << QStringList{"scan.jpg", "scan (2).jpg"};
    }
    void batchOutputsAreDistinct() {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, names);
        QStringList expected;
        for (const QString& name : names)
            expected << "/out/" + name;
        // BatchOutputs is built from the whole source list at once and then read by index, At(i)
        // giving the output for sources[i].
        const auto outputsOf = [&sources](const QString& folder) {
            const BatchOutputs batch(folder, sources);
            QStringList outputs;
            for (int i = 0; i < sources.size(); ++i)
                outputs << batch.At(i);
            return outputs;
        };
        QCOMPARE(outputsOf("/out"), expected);
        // With an empty folder every output is empty, consistent with BuildOutputPath's
        // empty-folder row.
        QVERIFY(outputsOf(QString()).join(QString()).isEmpty());
    }

    // Keeping subfolders: the windows keep the tree below the deepest folder common to the batch, the command
    // line below the folder argument; the same-name rule then works within each subfolder.
    void outputsInSubfolders_data() {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("roots"); // empty: the common folder of the batch
        QTest::addColumn<QStringList>("outputs");
        // The deepest folder all three share is /p/2024, so a/ and b/ are kept under /out; the two
        // IMG_1.JPG land in different subfolders and need no suffix.
        QTest::newRow("common folder") << QStringList{"/p/2024/a/IMG_1.JPG", "/p/2024/b/IMG_1.JPG", "/p/2024/c.png"}
                                       << QStringList{}
                                       << QStringList{"/out/a/img_1.jpg", "/out/b/img_1.jpg", "/out/c.jpg"};
        // A single picture's common folder is its own folder, so no subfolder is kept.
        QTest::newRow("one picture: flat") << QStringList{"/p/a/x.png"} << QStringList{} << QStringList{"/out/x.jpg"};
        QTest::newRow("the common folder is /") << QStringList{"/home/x.png", "/mnt/x.png"} << QStringList{}
                                                << QStringList{"/out/home/x.jpg", "/out/mnt/x.jpg"};
        // The common folder is found by whole folder names: /p/ab and /p/abc share /p, not /p/ab.
        QTest::newRow("common folder ends where a name only begins alike")
            << QStringList{"/p/ab/x.png", "/p/abc/x.png"} << QStringList{}
            << QStringList{"/out/ab/x.jpg", "/out/abc/x.jpg"};
        // The same-name rule works per subfolder: the two x in a/ clash and one takes x (2).jpg,
        // while b/x.jpg needs nothing.
        QTest::newRow("same subfolder: copy names")
            << QStringList{"/p/a/x.png", "/p/a/x.jpg", "/p/b/x.png"} << QStringList{}
            << QStringList{"/out/a/x.jpg", "/out/a/x (2).jpg", "/out/b/x.jpg"};
        // With roots, each source keeps what lies below its own folder argument, with or without a
        // trailing slash; the empty root puts /q/x.png straight into /out, where it meets
        // /p/in/x.png's x.jpg and takes x (2).jpg.
        QTest::newRow("folder argument, and a picture by itself")
            << QStringList{"/p/in/a/x.png", "/p/in/x.png", "/q/x.png"} << QStringList{"/p/in", "/p/in/", ""}
            << QStringList{"/out/a/x.jpg", "/out/x.jpg", "/out/x (2).jpg"};
        QTest::newRow("letter case of folders kept") << QStringList{"/p/Trip/X.PNG", "/p/y.png"} << QStringList{}
                                                      << QStringList{"/out/Trip/x.jpg", "/out/y.jpg"};
    }
    void outputsInSubfolders() {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, roots);
        QFETCH(QStringList, outputs);
        // CommonFolderStarts gives one start per source; when roots are given, SubfolderStart
        // replaces each one, so roots must have exactly as many entries as sources.
        QList<int> starts = CommonFolderStarts(sources);
        if (!roots.isEmpty())
            for (int i = 0; i < sources.size(); ++i)
                starts[i] = SubfolderStart(sources[i], roots[i]);
        const BatchOutputs batch("/out", sources, starts);
        for (int i = 0; i < sources.size(); ++i) {
            QCOMPARE(batch.At(i), outputs[i]);
            // Every output made here must also pass SubfolderProblem, whose empty string means
            // nothing is refused.
            QCOMPARE(SubfolderProblem("/out", batch.At(i)), QString());
        }
    }

    // A kept subfolder never leads out of the output folder: "..", "." and empty names are refused.
    void subfolderProblems_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "/out/a/b/x.jpg" << false;
        QTest::newRow("in the folder itself") << "/out/x.jpg" << false;
        // Names that merely contain dots are allowed; only a whole component of .. or . is
        // refused.
        QTest::newRow("dots in a name") << "/out/..a/b../x.jpg" << false;
        QTest::newRow("up") << "/out/../etc/x.jpg" << true;
        QTest::newRow("up, deeper") << "/out/a/../../x.jpg" << true;
        QTest::newRow("dot") << "/out/./x.jpg" << true;
        // An empty component, from a doubled slash after the output folder, would make the rest
        // absolute and is refused.
        QTest::newRow("absolute remainder") << "/out//etc/x.jpg" << true;
        QTest::newRow("absolute, directly") << "/out//x.jpg" << true;
        QTest::newRow("elsewhere") << "/other/x.jpg" << true;
        // The output folder is matched by whole components, so /outside does not count as inside
        // /out.
        QTest::newRow("a folder beginning alike") << "/outside/x.jpg" << true;
    }
    void subfolderProblems() {
        QFETCH(QString, output);
        QFETCH(bool, refused);
        // The folder is given with and without a trailing slash, and both spellings must give the
        // same verdict.
        QCOMPARE(!SubfolderProblem("/out", output).isEmpty(), refused);
        QCOMPARE(!SubfolderProblem("/out/", output).isEmpty(), refused);
    }

    // Subfolders are made one at a time, and a link where one is needed stops the picture: through it, the
    // output would land outside the output folder.
    void subfoldersMadeButLinksRefused() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString out = dir.filePath("out");
        const QString elsewhere = dir.filePath("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        // EnsureSubfolders makes each missing folder between the output folder and the file, here
        // a and then a/b.
        QVERIFY(EnsureSubfolders(out, out + "/a/b/x.jpg"));
        QVERIFY(QFileInfo(out + "/a/b").isDir());
        // A symbolic link inside the output folder that leads to a folder outside it.
        QVERIFY(QFile::link(elsewhere, out + "/link"));
        QVERIFY(!EnsureSubfolders(out, out + "/link/x.jpg"));
        // The deeper folder must not be made through the link; the check below confirms nothing
        // appeared where it leads.
        QVERIFY(!EnsureSubfolders(out, out + "/link/deeper/x.jpg"));
        QVERIFY(!QFileInfo::exists(elsewhere + "/deeper"));
        QFile file(out + "/file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A regular file where a folder is needed also fails.
        QVERIFY(!EnsureSubfolders(out, out + "/file/x.jpg"));
        // A path that climbs out of the output folder fails without making x beside it.
        QVERIFY(!EnsureSubfolders(out, out + "/../x/y.jpg"));
        QVERIFY(!QFileInfo::exists(dir.filePath("x")));
    }

    // A source that a later output would replace is found whatever path leads to it.
    void outputsOverwritingSources() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pics = dir.filePath("pics");
        QVERIFY(QDir().mkpath(pics));
        const QString source = pics + "/a.jpg";
        const QString other = pics + "/b.png";
        for (const QString& path : {source, other}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        const QString hardLink = dir.filePath("hard.jpg");
        // ::link makes a hard link, a second name for the same file that no comparison of paths
        // can reveal, so the overwrite check has to compare the files themselves.
        QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(hardLink).constData()), 0);
        const QString linkedFolder = dir.filePath("linked");
        // A symbolic link to pics gives a second path to both sources.
        QVERIFY(QFile::link(pics, linkedFolder));

        const QStringList sources{source, other};
        const QStringList outputs{
            source,                             // the same path
            linkedFolder + "/a.jpg",            // the same file through a symlinked folder
            hardLink,                           // another name of the same file
            dir.filePath("new.jpg"),            // not there yet
            dir.filePath("pics/../pics/b.png"), // another source of the batch, by a roundabout path
        };
        // SourceFiles collects the batch's sources; Contains then tells whether writing to an
        // output path would replace one of them.
        SourceFiles files;
        for (const QString& path : sources)
            files.Add(path);
        QList<bool> overwrites;
        for (const QString& output : outputs)
            overwrites << files.Contains(output);
        // Only new.jpg, which does not exist yet, is not one of the sources.
        QCOMPARE(overwrites, (QList<bool>{true, true, true, false, true}));
        // IsSameFile compares the files, not their paths: the hard link matches its source, and
        // two different files do not match.
        QVERIFY(IsSameFile(hardLink, source));
        QVERIFY(!IsSameFile(source, other));
    }
};

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestOutputPath)
#include "test_outputpath.moc"
