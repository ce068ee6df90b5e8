<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Quolmir</name>
    <message>
        <source>About Quolmir</source>
        <translation>Über Quolmir</translation>
    </message>
    <message>
        <source>&lt;a href="home"&gt;Quolmir home page&lt;/a&gt;</source>
        <translation>&lt;a href="home"&gt;Quolmir-Startseite&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Opens the home page in your web browser</source>
        <translation>Öffnet die Startseite im Webbrowser</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Add Pictures</source>
        <translation>&amp;Bilder hinzufügen</translation>
    </message>
    <message>
        <source>Add &amp;Folder</source>
        <translation>&amp;Ordner hinzufügen</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Modus</translation>
    </message>
    <message>
        <source>&amp;Wizard Mode</source>
        <translation>&amp;Assistent</translation>
    </message>
    <message>
        <source>&amp;Pro Mode</source>
        <translation>&amp;Profimodus</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Online Help</source>
        <translation>&amp;Online-Hilfe</translation>
    </message>
    <message>
        <source>&amp;Home Page</source>
        <translation>&amp;Startseite</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>No program on this computer could open %1</source>
        <translation>Kein Programm auf diesem Computer konnte %1 öffnen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Current state</source>
        <translation>Aktueller Stand</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Datei %1 von %2</translation>
    </message>
    <message>
        <source>   ID </source>
        <translation>   Nr. </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>   ID</source>
        <translation>   Nr.</translation>
    </message>
    <message>
        <source>Width*Height</source>
        <translation>Breite*Höhe</translation>
    </message>
    <message>
        <source>Size (KB)</source>
        <translation>Größe (KB)</translation>
    </message>
    <message>
        <source>All Image Files (*.bmp *.gif *.jpg *.jpeg *.png *.tif *.wmf *.emf *.tiff *.heic *.heif *.hif *.avif *.webp *.jxl);;Windows BMP Files (*.bmp);;TIFF files (*.tif);;JPEG Files (*.jpg);;PNG Files (*.png);;WMF Files (*.wmf);;EMF Files (*.emf);;Compuserve GIF Files (*.gif);;HEIC/HEIF Files (*.heic *.heif *.hif);;AVIF Files (*.avif);;WebP Files (*.webp);;JPEG XL Files (*.jxl)</source>
        <translation>Alle Bilddateien (*.bmp *.gif *.jpg *.jpeg *.png *.tif *.wmf *.emf *.tiff *.heic *.heif *.hif *.avif *.webp *.jxl);;Windows-BMP-Dateien (*.bmp);;TIFF-Dateien (*.tif);;JPEG-Dateien (*.jpg);;PNG-Dateien (*.png);;WMF-Dateien (*.wmf);;EMF-Dateien (*.emf);;CompuServe-GIF-Dateien (*.gif);;HEIC/HEIF-Dateien (*.heic *.heif *.hif);;AVIF-Dateien (*.avif);;WebP-Dateien (*.webp);;JPEG-XL-Dateien (*.jxl)</translation>
    </message>
    <message>
        <source>Adding pictures</source>
        <translation>Bilder werden hinzugefügt</translation>
    </message>
    <message numerus="yes">
        <source>%n of the folder's pictures were added before the wait was cancelled; the rest of the folder was left out.</source>
        <translation><numerusform>%n Bild des Ordners wurde hinzugefügt, bevor das Warten abgebrochen wurde; der Rest des Ordners wurde ausgelassen.</numerusform><numerusform>%n Bilder des Ordners wurden hinzugefügt, bevor das Warten abgebrochen wurde; der Rest des Ordners wurde ausgelassen.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n pictures or folders were left out: their names are not valid UTF-8, which Quolmir cannot keep. Rename them, then add them again.</source>
        <translation><numerusform>%n Bild oder Ordner wurde ausgelassen: sein Name ist kein gültiges UTF-8, und Quolmir kann solche Namen nicht behalten. Benennen Sie ihn um und fügen Sie ihn dann erneut hinzu.</numerusform><numerusform>%n Bilder oder Ordner wurden ausgelassen: ihre Namen sind kein gültiges UTF-8, und Quolmir kann solche Namen nicht behalten. Benennen Sie sie um und fügen Sie sie dann erneut hinzu.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n folders could not be read (their permissions, or paths longer than the system allows); the pictures in them were left out.</source>
        <translation><numerusform>%n Ordner konnte nicht gelesen werden (seine Berechtigungen oder Pfade, die länger sind, als das System erlaubt); die Bilder darin wurden ausgelassen.</numerusform><numerusform>%n Ordner konnten nicht gelesen werden (ihre Berechtigungen oder Pfade, die länger sind, als das System erlaubt); die Bilder darin wurden ausgelassen.</numerusform></translation>
    </message>
    <message>
        <source>Do you want to remove all items in the list?</source>
        <translation>Alle Einträge aus der Liste entfernen?</translation>
    </message>
    <message>
        <source>Please confirm</source>
        <translation>Bitte bestätigen</translation>
    </message>
    <message>
        <source>Please select a output folder</source>
        <translation>Bitte einen Ausgabeordner wählen</translation>
    </message>
    <message>
        <source>      Saving File List......</source>
        <translation>      Dateiliste wird gespeichert......</translation>
    </message>
    <message>
        <source>Best Match Both</source>
        <translation>Beides bestmöglich</translation>
    </message>
    <message>
        <source>Exact Match Both</source>
        <translation>Beides exakt</translation>
    </message>
    <message>
        <source>Exact Match Width</source>
        <translation>Breite exakt</translation>
    </message>
    <message>
        <source>Exact Match Height</source>
        <translation>Höhe exakt</translation>
    </message>
    <message>
        <source>Width and Height both less than and most close to value you input. Keep ratio</source>
        <translation>Breite und Höhe höchstens so groß wie eingegeben und möglichst nahe daran. Seitenverhältnis bleibt</translation>
    </message>
    <message>
        <source>Width and Height both exactly equal the value you input.Not Keep Ratio</source>
        <translation>Breite und Höhe genau wie eingegeben. Seitenverhältnis ändert sich</translation>
    </message>
    <message>
        <source>Make Width exactly equal you input.Scale Height Down/up</source>
        <translation>Breite genau wie eingegeben. Höhe wird mitskaliert</translation>
    </message>
    <message>
        <source>Make Height exactly equal you input.Scale Width Down/up</source>
        <translation>Höhe genau wie eingegeben. Breite wird mitskaliert</translation>
    </message>
    <message>
        <source>Compress Setting</source>
        <translation>Kompression</translation>
    </message>
    <message>
        <source>Compress By &amp;level</source>
        <translation>Nach St&amp;ufe komprimieren</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Forma&amp;t:</source>
        <translation>Forma&amp;t:</translation>
    </message>
    <message>
        <source>Output format</source>
        <translation>Ausgabeformat</translation>
    </message>
    <message>
        <source>The file format the pictures are written in</source>
        <translation>Das Dateiformat, in dem die Bilder geschrieben werden</translation>
    </message>
    <message>
        <source>Effort:</source>
        <translation>Aufwand:</translation>
    </message>
    <message>
        <source>Effort</source>
        <translation>Aufwand</translation>
    </message>
    <message>
        <source>How hard the encoder works for a smaller file; JPEG has one way to write</source>
        <translation>Wie sehr sich der Kodierer um eine kleinere Datei bemüht; JPEG wird immer gleich geschrieben</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Schneller</translation>
    </message>
    <message>
        <source>Writes quickly; the files are a little bigger</source>
        <translation>Schreibt schnell; die Dateien werden etwas größer</translation>
    </message>
    <message>
        <source>Smaller</source>
        <translation>Kleiner</translation>
    </message>
    <message>
        <source>Takes longer for files a few percent smaller</source>
        <translation>Braucht länger für einige Prozent kleinere Dateien</translation>
    </message>
    <message>
        <source>Make  picture file si&amp;ze less than</source>
        <translation>Datei&amp;größe kleiner als</translation>
    </message>
    <message>
        <source>File size in KB</source>
        <translation>Dateigröße in KB</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Select Image to Preview</source>
        <translation>Bild für die Vorschau wählen</translation>
    </message>
    <message>
        <source>No output: </source>
        <translation>Keine Ausgabe: </translation>
    </message>
    <message>
        <source>Sorry, percent must between  1 and 100.</source>
        <translation>Der Prozentwert muss zwischen 1 und 100 liegen.</translation>
    </message>
    <message>
        <source>Sorry,Level must between 0 and 100</source>
        <translation>Die Stufe muss zwischen 0 und 100 liegen.</translation>
    </message>
    <message>
        <source>Please select an item and try again.</source>
        <translation>Bitte einen Eintrag wählen und erneut versuchen.</translation>
    </message>
    <message>
        <source>Sorry, you are already in pro mode</source>
        <translation>Sie sind bereits im Profimodus.</translation>
    </message>
    <message>
        <source>Select Resize Width Height Match Mode</source>
        <translation>Wie Breite und Höhe eingehalten werden</translation>
    </message>
    <message>
        <source>Resize Setting</source>
        <translation>Größe ändern</translation>
    </message>
    <message>
        <source>Resize to &amp;percent</source>
        <translation>Auf &amp;Prozent skalieren</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>Resize to &amp;value</source>
        <translation>Auf M&amp;aße skalieren</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Match Mode:</source>
        <translation>Anpassung:</translation>
    </message>
    <message>
        <source>Sorry,Cannot create config file folder.</source>
        <translation>Der Ordner für die Einstellungen kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Sorry,Cannot create output file folder.</source>
        <translation>Der Ausgabeordner kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Can't write file </source>
        <translation>Datei kann nicht geschrieben werden: </translation>
    </message>
    <message>
        <source>Can't open file list path</source>
        <translation>Die Dateiliste kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Can not open file %1 for read
</source>
        <translation>Datei %1 kann nicht gelesen werden
</translation>
    </message>
    <message>
        <source>Step 3 of 3, Compress Options</source>
        <translation>Schritt 3 von 3, Kompression</translation>
    </message>
    <message>
        <source>Small size</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>High quality</source>
        <translation>Hohe Qualität</translation>
    </message>
    <message>
        <source>KB(Kilobyte)</source>
        <translation>KB (Kilobyte)</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>Can't find button</source>
        <translation>Schaltfläche nicht gefunden</translation>
    </message>
    <message>
        <source>Sorry, you are already in wizard mode.</source>
        <translation>Sie sind bereits im Assistenten.</translation>
    </message>
    <message>
        <source>Step 2 of 3, Resize Options</source>
        <translation>Schritt 2 von 3, Größe</translation>
    </message>
    <message>
        <source>Please Input value between 1 and 100</source>
        <translation>Bitte einen Wert zwischen 1 und 100 eingeben</translation>
    </message>
    <message>
        <source>Width must be positive value</source>
        <translation>Die Breite muss positiv sein</translation>
    </message>
    <message>
        <source>Height must be positive value</source>
        <translation>Die Höhe muss positiv sein</translation>
    </message>
    <message>
        <source>Step 1 of 3, Select Files</source>
        <translation>Schritt 1 von 3, Dateien wählen</translation>
    </message>
    <message>
        <source>&amp;Add File</source>
        <translation>D&amp;atei hinzufügen</translation>
    </message>
    <message>
        <source> Remove &amp;One</source>
        <translation> Ent&amp;fernen</translation>
    </message>
    <message>
        <source>&amp;Remove All</source>
        <translation>A&amp;lle entfernen</translation>
    </message>
    <message>
        <source>Please select some files.</source>
        <translation>Bitte Dateien wählen.</translation>
    </message>
    <message>
        <source>Please choose an output folder.</source>
        <translation>Bitte einen Ausgabeordner wählen.</translation>
    </message>
    <message>
        <source>the output folder %1 cannot be created</source>
        <translation>der Ausgabeordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the output %1 would overwrite a source picture</source>
        <translation>die Ausgabe %1 würde ein Quellbild überschreiben</translation>
    </message>
    <message>
        <source>written as %1, as another picture of the batch has its name</source>
        <translation>als %1 geschrieben, da ein anderes Bild des Stapels diesen Namen hat</translation>
    </message>
    <message>
        <source>Written, with a warning</source>
        <translation>Geschrieben, mit Warnung</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Batch cancelled</source>
        <translation>Stapel abgebrochen</translation>
    </message>
    <message>
        <source>Batch finished</source>
        <translation>Stapel fertig</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Grund</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>no output folder was chosen</source>
        <translation>es wurde kein Ausgabeordner gewählt</translation>
    </message>
    <message>
        <source>the output %1 would overwrite the source picture</source>
        <translation>die Ausgabe %1 würde das Quellbild überschreiben</translation>
    </message>
    <message>
        <source>cannot create the output folder %1</source>
        <translation>der Ausgabeordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>made smaller to %1 x %2 pixels to get under %3 KB</source>
        <translation>auf %1 x %2 Pixel verkleinert, um unter %3 KB zu kommen</translation>
    </message>
    <message>
        <source>none of the formats to choose from can hold this picture</source>
        <translation>keines der zur Wahl stehenden Formate kann dieses Bild aufnehmen</translation>
    </message>
    <message>
        <source>the automatic format needs a look target or a file size: levels of different formats cannot be compared</source>
        <translation>die automatische Formatwahl braucht ein Aussehen oder eine Dateigröße als Ziel: Stufen verschiedener Formate lassen sich nicht vergleichen</translation>
    </message>
    <message>
        <source>could not get under %1 KB</source>
        <translation>nicht unter %1 KB gekommen</translation>
    </message>
    <message>
        <source>larger than the original</source>
        <translation>größer als das Original</translation>
    </message>
    <message>
        <source>does not look like the original even at level 100 (score %1 of %2)</source>
        <translation>sieht selbst bei Stufe 100 nicht wie das Original aus (Wert %1 von %2)</translation>
    </message>
    <message>
        <source>The profile names an output format this program does not know: &quot;%1&quot;. The pictures are written as JPEG.</source>
        <translation>Das Profil nennt ein Ausgabeformat, das dieses Programm nicht kennt: „%1“. Die Bilder werden als JPEG geschrieben.</translation>
    </message>
    <message>
        <source>The profile names an encoder effort this program does not know: &quot;%1&quot;. &quot;faster&quot; is used.</source>
        <translation>Das Profil nennt einen Kodieraufwand, den dieses Programm nicht kennt: „%1“. „faster“ wird verwendet.</translation>
    </message>
    <message numerus="yes">
        <source>%n pictures written</source>
        <translation><numerusform>%n Bild geschrieben</numerusform><numerusform>%n Bilder geschrieben</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation><numerusform>%n übersprungen</numerusform><numerusform>%n übersprungen</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation><numerusform>%n fehlgeschlagen</numerusform><numerusform>%n fehlgeschlagen</numerusform></translation>
    </message>
    <message numerus="yes">
        <source> Stopped: %1; %n pictures not done.</source>
        <translation><numerusform> Angehalten: %1; %n Bild nicht bearbeitet.</numerusform><numerusform> Angehalten: %1; %n Bilder nicht bearbeitet.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source> Cancelled: %n pictures not done.</source>
        <translation><numerusform> Abgebrochen: %n Bild nicht bearbeitet.</numerusform><numerusform> Abgebrochen: %n Bilder nicht bearbeitet.</numerusform></translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>Nothing written, %1.</source>
        <translation>Nichts geschrieben, %1.</translation>
    </message>
    <message>
        <source>%1 in, %2 out%3, %4.</source>
        <translation>%1 gelesen, %2 geschrieben%3, %4.</translation>
    </message>
    <message numerus="yes">
        <source>%n pictures were made smaller to get under %1 KB.</source>
        <translation><numerusform>%n Bild wurde verkleinert, um unter %1 KB zu kommen.</numerusform><numerusform>%n Bilder wurden verkleinert, um unter %1 KB zu kommen.</numerusform></translation>
    </message>
    <message>
        <source>Scores: lowest %1, median %2 (how much the pictures look like their originals, out of 100).</source>
        <translation>Bewertungen: niedrigste %1, Median %2 (wie sehr die Bilder ihren Originalen gleichen, von 100).</translation>
    </message>
    <message numerus="yes">
        <source>%n pictures came out larger than their originals.</source>
        <translation><numerusform>%n Bild wurde größer als sein Original.</numerusform><numerusform>%n Bilder wurden größer als ihre Originale.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n originals were kept as they were, as a new JPEG would have been bigger.</source>
        <translation><numerusform>%n Original wurde unverändert übernommen, da ein neues JPEG größer gewesen wäre.</numerusform><numerusform>%n Originale wurden unverändert übernommen, da ein neues JPEG größer gewesen wäre.</numerusform></translation>
    </message>
    <message>
        <source>Level 100 keeps every detail; a level near 80 usually halves the size with no visible change.</source>
        <translation>Stufe 100 erhält jedes Detail; eine Stufe um 80 halbiert die Größe meist ohne sichtbaren Unterschied.</translation>
    </message>
    <message>
        <source>A level near 80 usually halves the size with no visible change.</source>
        <translation>Eine Stufe um 80 halbiert die Größe meist ohne sichtbaren Unterschied.</translation>
    </message>
    <message>
        <source>Original File Info</source>
        <translation>Originaldateien</translation>
    </message>
    <message>
        <source>&amp;Add Picture</source>
        <translation>B&amp;ild hinzufügen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Output Path</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>B&amp;rowse</source>
        <translation>Du&amp;rchsuchen</translation>
    </message>
    <message>
        <source>V&amp;iew</source>
        <translation>Anz&amp;eigen</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>St&amp;andard</translation>
    </message>
    <message>
        <source>&amp;Open output folder after process completion</source>
        <translation>Ausgabeordner nach Abschluss ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Final Step, Please Click "Start" to Start Work</source>
        <translation>Letzter Schritt: „Start“ klicken, um zu beginnen</translation>
    </message>
    <message>
        <source>the output %1 is not in the output folder %2</source>
        <translation>die Ausgabe %1 liegt nicht im Ausgabeordner %2</translation>
    </message>
    <message>
        <source>the subfolder "%1" would lead out of the output folder</source>
        <translation>der Unterordner „%1“ würde aus dem Ausgabeordner hinausführen</translation>
    </message>
    <message>
        <source>at %1 x %2 pixels its decoder would hold %3 of memory at once (%4), more than the %5 one picture may use</source>
        <translation>bei %1 x %2 Pixeln bräuchte der Decoder %3 Speicher auf einmal (%4), mehr als die %5, die ein Bild nutzen darf</translation>
    </message>
    <message>
        <source>the folder name is not valid UTF-8, and Quolmir cannot keep such a name nor read the pictures in it; rename the folder</source>
        <translation>der Ordnername ist kein gültiges UTF-8, und Quolmir kann ihn nicht übernehmen und die Bilder darin nicht lesen; bitte den Ordner umbenennen</translation>
    </message>
    <message>
        <source>the file name is not valid UTF-8, and Quolmir cannot keep such a name; rename the file</source>
        <translation>der Dateiname ist kein gültiges UTF-8, und Quolmir kann ihn nicht übernehmen; bitte die Datei umbenennen</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>die Datei existiert nicht</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>cannot open the file: %1</source>
        <translation>die Datei kann nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>not a picture Quolmir can read (BMP, GIF, JPEG, PNG, TIFF, WMF, EMF, HEIC, AVIF, WebP or JPEG XL)</source>
        <translation>kein Bild, das Quolmir lesen kann (BMP, GIF, JPEG, PNG, TIFF, WMF, EMF, HEIC, AVIF, WebP oder JPEG XL)</translation>
    </message>
    <message>
        <source>the header claims %1 x %2 pixels, more than %3 a side or %4 megapixels</source>
        <translation>der Kopf gibt %1 x %2 Pixel an, mehr als %3 je Seite oder %4 Megapixel</translation>
    </message>
    <message>
        <source>the JPEG data is damaged (%1); parts of the picture may be wrong</source>
        <translation>die JPEG-Daten sind beschädigt (%1); Teile des Bildes können falsch sein</translation>
    </message>
    <message>
        <source>cannot decode the %1 picture</source>
        <translation>das %1-Bild kann nicht dekodiert werden</translation>
    </message>
    <message>
        <source>cannot encode the JPEG</source>
        <translation>das JPEG kann nicht kodiert werden</translation>
    </message>
    <message>
        <source>cannot encode the JPEG: </source>
        <translation>das JPEG kann nicht kodiert werden: </translation>
    </message>
    <message>
        <source>cannot encode the %1</source>
        <translation>das %1-Bild kann nicht kodiert werden</translation>
    </message>
    <message>
        <source>cannot encode the %1: %2</source>
        <translation>das %1-Bild kann nicht kodiert werden: %2</translation>
    </message>
    <message>
        <source>the %1 encoding ran past the picture's time limit and was stopped</source>
        <translation>die %1-Kodierung überschritt das Zeitlimit des Bildes und wurde angehalten</translation>
    </message>
    <message>
        <source>the picture (%1 x %2) is larger than %3 pictures can be (%4 pixels a side)</source>
        <translation>das Bild (%1 x %2) ist größer, als %3-Bilder sein können (%4 Pixel je Seite)</translation>
    </message>
    <message>
        <source>this system's libvips cannot write %1 pictures</source>
        <translation>die libvips dieses Systems kann keine %1-Bilder schreiben</translation>
    </message>
    <message>
        <source>this system's libheif has no AV1 encoder for AVIF pictures</source>
        <translation>die libheif dieses Systems hat keinen AV1-Kodierer für AVIF-Bilder</translation>
    </message>
    <message>
        <source>this system's libjxl cannot write JPEG XL pictures</source>
        <translation>die libjxl dieses Systems kann keine JPEG-XL-Bilder schreiben</translation>
    </message>
    <message>
        <source>libwebpmux cannot assemble the file</source>
        <translation>libwebpmux kann die Datei nicht zusammensetzen</translation>
    </message>
    <message>
        <source>libjxl ran out of memory</source>
        <translation>libjxl hatte nicht genug Speicher</translation>
    </message>
    <message>
        <source>libjxl refused the pixels</source>
        <translation>libjxl hat die Pixel abgelehnt</translation>
    </message>
    <message>
        <source>libjxl does not support these settings</source>
        <translation>libjxl unterstützt diese Einstellungen nicht</translation>
    </message>
    <message>
        <source>libjxl failed</source>
        <translation>libjxl ist gescheitert</translation>
    </message>
    <message>
        <source>not 8-bit RGB pixels</source>
        <translation>keine 8-Bit-RGB-Pixel</translation>
    </message>
    <message>
        <source>libheif has no memory for the picture</source>
        <translation>libheif hat keinen Speicher für das Bild</translation>
    </message>
    <message>
        <source>the encoding has no picture data</source>
        <translation>die Kodierung enthält keine Bilddaten</translation>
    </message>
    <message>
        <source>its whole frame</source>
        <translation>sein ganzes Einzelbild</translation>
    </message>
    <message>
        <source>the coefficients of a progressive or multi-scan JPEG are held whole</source>
        <translation>die Koeffizienten eines progressiven JPEG werden ganz gehalten</translation>
    </message>
    <message>
        <source>an interlaced PNG is held whole</source>
        <translation>ein PNG mit Zeilensprung wird ganz gehalten</translation>
    </message>
    <message>
        <source>a TIFF of one strip is held whole</source>
        <translation>ein TIFF aus einem Streifen wird ganz gehalten</translation>
    </message>
    <message>
        <source>its strips or tiles are large</source>
        <translation>seine Streifen oder Kacheln sind groß</translation>
    </message>
    <message>
        <source>a BMP is held whole</source>
        <translation>ein BMP wird ganz gehalten</translation>
    </message>
    <message>
        <source>its photo details cannot be read: %1</source>
        <translation>seine Fotodaten können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>the XMP packet is damaged</source>
        <translation>das XMP-Paket ist beschädigt</translation>
    </message>
    <message>
        <source>the EXIF block is damaged</source>
        <translation>der EXIF-Block ist beschädigt</translation>
    </message>
    <message>
        <source>the photo details cannot be written: %1</source>
        <translation>die Fotodaten können nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>cannot open the file</source>
        <translation>die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>cannot start the %1 decoder (%2): %3</source>
        <translation>der %1-Decoder kann nicht gestartet werden (%2): %3</translation>
    </message>
    <message>
        <source>the %1 picture took longer than %2 seconds to draw</source>
        <translation>das Zeichnen des %1-Bildes dauerte länger als %2 Sekunden</translation>
    </message>
    <message>
        <source>the %1 picture took longer than %2 seconds of processor time to draw</source>
        <translation>das Zeichnen des %1-Bildes brauchte mehr als %2 Sekunden Rechenzeit</translation>
    </message>
    <message>
        <source>the %1 decoder crashed on this picture</source>
        <translation>der %1-Decoder ist an diesem Bild abgestürzt</translation>
    </message>
    <message>
        <source>EMF+ drawing is not supported</source>
        <translation>EMF+-Zeichnungen werden nicht unterstützt</translation>
    </message>
    <message>
        <source>the %1 decoder gave an answer that does not fit the question</source>
        <translation>der %1-Decoder gab eine Antwort, die nicht zur Frage passt</translation>
    </message>
    <message>
        <source>cannot draw a %1 picture %2 x %3 pixels large</source>
        <translation>ein %1-Bild von %2 x %3 Pixeln kann nicht gezeichnet werden</translation>
    </message>
    <message>
        <source>cannot decode the %1 picture: its drawing came out blank</source>
        <translation>das %1-Bild kann nicht dekodiert werden: die Zeichnung blieb leer</translation>
    </message>
    <message>
        <source>out of memory for the %1 picture</source>
        <translation>nicht genug Speicher für das %1-Bild</translation>
    </message>
    <message>
        <source>nothing to show</source>
        <translation>nichts anzuzeigen</translation>
    </message>
    <message>
        <source>%1 x %2 -&gt; about %3 KB</source>
        <translation>%1 x %2 -&gt; etwa %3 KB</translation>
    </message>
    <message>
        <source>unknown match mode "%1"</source>
        <translation>unbekannte Anpassung „%1“</translation>
    </message>
    <message>
        <source>the resized picture would be smaller than one pixel (%1 x %2)</source>
        <translation>das skalierte Bild wäre kleiner als ein Pixel (%1 x %2)</translation>
    </message>
    <message>
        <source>the resized picture (%1 x %2) would be larger than a JPEG can be (%3 pixels a side)</source>
        <translation>das skalierte Bild (%1 x %2) wäre größer, als ein JPEG sein kann (%3 Pixel je Seite)</translation>
    </message>
    <message>
        <source>the resized picture (%1 x %2) would be larger than %3 megapixels</source>
        <translation>das skalierte Bild (%1 x %2) wäre größer als %3 Megapixel</translation>
    </message>
    <message>
        <source>the %1 picture took longer than %2 seconds to decode and was stopped</source>
        <translation>das Dekodieren des %1-Bildes dauerte länger als %2 Sekunden und wurde abgebrochen</translation>
    </message>
    <message>
        <source>Can't create folder when resize</source>
        <translation>Der Ordner kann beim Verkleinern nicht angelegt werden</translation>
    </message>
    <message>
        <source>Error Match Mode when calc size</source>
        <translation>Falsche Anpassung beim Berechnen der Größe</translation>
    </message>
    <message>
        <source>&amp;Keep date and camera details</source>
        <translation>Datum und &amp;Kameradaten behalten</translation>
    </message>
    <message>
        <source>Never make a picture bi&amp;gger</source>
        <translation>&amp;Nie ein Bild vergrößern</translation>
    </message>
    <message>
        <source>Keep s&amp;ubfolders</source>
        <translation>Un&amp;terordner behalten</translation>
    </message>
    <message>
        <source>The photo's date, camera, exposure and copyright go with it; the place it was taken does not</source>
        <translation>Aufnahmedatum, Kamera, Belichtung und Urheberrecht bleiben erhalten; der Aufnahmeort nicht</translation>
    </message>
    <message>
        <source>When a new JPEG would be bigger than an upright JPEG of the same size, the original is copied instead</source>
        <translation>Wäre ein neues JPEG größer als ein aufrechtes JPEG gleicher Maße, wird stattdessen das Original kopiert</translation>
    </message>
    <message>
        <source>Each picture goes to the same subfolder of the output folder as it has below the folder common to all the pictures</source>
        <translation>Jedes Bild kommt in denselben Unterordner des Ausgabeordners, in dem es unter dem gemeinsamen Ordner aller Bilder liegt</translation>
    </message>
    <message>
        <source> (the original)</source>
        <translation> (das Original)</translation>
    </message>
    <message>
        <source>, bigger than the original</source>
        <translation>, größer als das Original</translation>
    </message>
    <message>
        <source>it holds no file list</source>
        <translation>sie enthält keine Dateiliste</translation>
    </message>
    <message>
        <source>it has no place (no data folder)</source>
        <translation>sie hat keinen Ort (kein Datenordner)</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>sie existiert nicht</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>sie ist ein Ordner</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>sie ist größer als %1 MB</translation>
    </message>
    <message>
        <source>Add Fol&amp;der</source>
        <translation>&amp;Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Not done</source>
        <translation>Nicht bearbeitet</translation>
    </message>
    <message>
        <source>Batch details</source>
        <translation>Einzelheiten zum Stapel</translation>
    </message>
    <message>
        <source>The batch was cancelled before this picture was begun.</source>
        <translation>Der Stapel wurde abgebrochen, bevor dieses Bild begonnen wurde.</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Increase</source>
        <translation>Erhöhen</translation>
    </message>
    <message>
        <source>Increase %1</source>
        <translation>%1 erhöhen</translation>
    </message>
    <message>
        <source>Decrease</source>
        <translation>Verringern</translation>
    </message>
    <message>
        <source>Decrease %1</source>
        <translation>%1 verringern</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>too many files are open at once (the system's limit on open files was reached): run fewer pictures side by side, or raise the limit</source>
        <translation>zu viele Dateien sind auf einmal geöffnet (die Grenze des Systems für offene Dateien ist erreicht): weniger Bilder gleichzeitig bearbeiten oder die Grenze erhöhen</translation>
    </message>
    <message>
        <source>cannot read the file: %1</source>
        <translation>die Datei kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the file is damaged or cut short: its structure points to data beyond its end</source>
        <translation>die Datei ist beschädigt oder abgeschnitten: ihre Struktur verweist auf Daten hinter ihrem Ende</translation>
    </message>
    <message>
        <source>its decoder would need more than the %1 of memory one picture may use</source>
        <translation>der Decoder bräuchte mehr als die %1 Speicher, die ein Bild nutzen darf</translation>
    </message>
    <message>
        <source>the %1 file is %2, and its decoder takes the whole file: more than the %3 of memory one picture may use</source>
        <translation>die %1-Datei ist %2 groß, und der Decoder nimmt die ganze Datei: mehr als die %3 Speicher, die ein Bild nutzen darf</translation>
    </message>
    <message>
        <source>the file is damaged (%1)</source>
        <translation>die Datei ist beschädigt (%1)</translation>
    </message>
    <message>
        <source>its picture data is damaged (%1)</source>
        <translation>die Bilddaten sind beschädigt (%1)</translation>
    </message>
    <message>
        <source>libheif cannot read it</source>
        <translation>libheif kann sie nicht lesen</translation>
    </message>
    <message>
        <source>libheif decoded a picture of another size than the file gives</source>
        <translation>libheif hat ein Bild anderer Größe dekodiert, als die Datei angibt</translation>
    </message>
    <message>
        <source>libheif gave no pixels</source>
        <translation>libheif hat keine Pixel geliefert</translation>
    </message>
    <message>
        <source>the file gives its picture no size</source>
        <translation>die Datei gibt für ihr Bild keine Größe an</translation>
    </message>
    <message>
        <source>Visually lossless (90)</source>
        <translation>Visuell verlustfrei (90)</translation>
    </message>
    <message>
        <source>No difference to see, even side by side; the biggest files</source>
        <translation>Kein sichtbarer Unterschied, auch nebeneinander; die größten Dateien</translation>
    </message>
    <message>
        <source>looks visually lossless: %1</source>
        <translation>sieht visuell verlustfrei aus: %1</translation>
    </message>
    <message>
        <source>Excellent (85)</source>
        <translation>Ausgezeichnet (85)</translation>
    </message>
    <message>
        <source>A difference only a close look side by side finds</source>
        <translation>Ein Unterschied, den nur ein genauer Vergleich nebeneinander findet</translation>
    </message>
    <message>
        <source>looks excellent: %1</source>
        <translation>sieht ausgezeichnet aus: %1</translation>
    </message>
    <message>
        <source>Very high (80)</source>
        <translation>Sehr hoch (80)</translation>
    </message>
    <message>
        <source>Small differences in fine detail; smaller files</source>
        <translation>Kleine Unterschiede in feinen Details; kleinere Dateien</translation>
    </message>
    <message>
        <source>looks very high: %1</source>
        <translation>sieht sehr gut aus: %1</translation>
    </message>
    <message>
        <source>High (70)</source>
        <translation>Hoch (70)</translation>
    </message>
    <message>
        <source>Differences to see up close; the smallest files</source>
        <translation>Aus der Nähe sichtbare Unterschiede; die kleinsten Dateien</translation>
    </message>
    <message>
        <source>looks high: %1</source>
        <translation>sieht gut aus: %1</translation>
    </message>
    <message>
        <source>looks different: %1</source>
        <translation>sieht anders aus: %1</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Aussehen</translation>
    </message>
    <message>
        <source>How much the output must look like the resized picture, by a score from 0 to 100</source>
        <translation>Wie sehr die Ausgabe dem skalierten Bild gleichen muss, als Bewertung von 0 bis 100</translation>
    </message>
    <message>
        <source>Score %1</source>
        <translation>Bewertung %1</translation>
    </message>
    <message>
        <source>A score stored in the profile or given on the command line</source>
        <translation>Eine im Profil gespeicherte oder in der Befehlszeile angegebene Bewertung</translation>
    </message>
    <message>
        <source>As small as possible &amp;while it looks like the original</source>
        <translation>So klein wie mögli&amp;ch, solange es wie das Original aussieht</translation>
    </message>
    <message>
        <source>For each picture the lowest quality whose output still looks like the resized picture, by a perceptual score</source>
        <translation>Für jedes Bild die niedrigste Qualität, deren Ausgabe dem skalierten Bild noch gleicht, nach einer Wahrnehmungsbewertung</translation>
    </message>
    <message>
        <source>If n&amp;o level gets under the size, make the picture smaller</source>
        <translation>Wenn keine Stufe die Größe unterschreitet, das Bild &amp;verkleinern</translation>
    </message>
    <message>
        <source>A picture that even the lowest level does not get under the size is made smaller until it fits</source>
        <translation>Ein Bild, das selbst mit der niedrigsten Stufe nicht unter die Größe kommt, wird verkleinert, bis es passt</translation>
    </message>
    <message>
        <source>Levels of different formats cannot be compared: with the format chosen automatically, choose a file size or a look</source>
        <translation>Stufen verschiedener Formate sind nicht vergleichbar: Bei automatisch gewähltem Format eine Dateigröße oder ein Aussehen wählen</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>For each picture, the smallest file that looks right among: %1</source>
        <translation>Für jedes Bild die kleinste Datei, die richtig aussieht, unter: %1</translation>
    </message>
    <message>
        <source>Displa&amp;y the score</source>
        <translation>Be&amp;wertung anzeigen</translation>
    </message>
    <message>
        <source>Scores each output, from 0 to 100, by how much it looks like the resized picture; the look mode always does</source>
        <translation>Bewertet jede Ausgabe von 0 bis 100 danach, wie sehr sie dem skalierten Bild gleicht; der Aussehen-Modus tut das immer</translation>
    </message>
    <message>
        <source> as %1</source>
        <translation> als %1</translation>
    </message>
    <message>
        <source>, made smaller to %1 x %2</source>
        <translation>, verkleinert auf %1 x %2</translation>
    </message>
    <message>
        <source>The profile names a look this program does not know: "%1". "Excellent" (85) is used.</source>
        <translation>Das Profil nennt ein Aussehen, das dieses Programm nicht kennt: „%1“. „Ausgezeichnet“ (85) wird verwendet.</translation>
    </message>
    <message>
        <source>The profile names formats to choose from that this program does not know: "%1". JPEG, WebP and AVIF are used.</source>
        <translation>Das Profil nennt Formate zur Auswahl, die dieses Programm nicht kennt: „%1“. JPEG, WebP und AVIF werden verwendet.</translation>
    </message>
</context>
</TS>
