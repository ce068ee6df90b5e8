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
        <source>&lt;a href=&quot;home&quot;&gt;Quolmir home page&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;home&quot;&gt;Quolmir-Startseite&lt;/a&gt;</translation>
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
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Add Pictures</source>
        <translation>Bilder hinzufügen</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove </source>
        <translation>Entfernen </translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Wizard Mode</source>
        <translation>Assistent</translation>
    </message>
    <message>
        <source>Pro Mode</source>
        <translation>Profimodus</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>Online-Hilfe</translation>
    </message>
    <message>
        <source>Home Page</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>No program on this computer could open %1</source>
        <translation>Kein Programm auf diesem Computer konnte %1 öffnen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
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
        <source>%n of the folder&apos;s pictures were added before the wait was cancelled; the rest of the folder was left out.</source>
        <translation>
            <numerusform>%n Bild des Ordners wurde hinzugefügt, bevor das Warten abgebrochen wurde; der Rest des Ordners wurde ausgelassen.</numerusform>
            <numerusform>%n Bilder des Ordners wurden hinzugefügt, bevor das Warten abgebrochen wurde; der Rest des Ordners wurde ausgelassen.</numerusform>
        </translation>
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
        <source>Compress By level</source>
        <translation>Nach Stufe komprimieren</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Stufe</translation>
    </message>
    <message>
        <source>Make  picture file size less than</source>
        <translation>Dateigröße kleiner als</translation>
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
        <source>Resize to percent</source>
        <translation>Auf Prozent skalieren</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>Resize to value</source>
        <translation>Auf Maße skalieren</translation>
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
        <source>Can&apos;t write file </source>
        <translation>Datei kann nicht geschrieben werden: </translation>
    </message>
    <message>
        <source>Can&apos;t open file list path</source>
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
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Can&apos;t find button</source>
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
        <source>Add File</source>
        <translation>Datei hinzufügen</translation>
    </message>
    <message>
        <source> Remove One</source>
        <translation> Entfernen</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Please select some files.</source>
        <translation>Bitte Dateien wählen.</translation>
    </message>
</context>
</TS>
