<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Quolmir</name>
    <message numerus="yes">
        <source>%n of the folder's pictures were added before the wait was cancelled; the rest of the folder was left out.</source>
        <translation><numerusform>%n of the folder's pictures was added before the wait was cancelled; the rest of the folder was left out.</numerusform><numerusform>%n of the folder's pictures were added before the wait was cancelled; the rest of the folder was left out.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n pictures or folders were left out: their names are not valid UTF-8, which Quolmir cannot keep. Rename them, then add them again.</source>
        <translation><numerusform>%n picture or folder was left out: its name is not valid UTF-8, which Quolmir cannot keep. Rename it, then add it again.</numerusform><numerusform>%n pictures or folders were left out: their names are not valid UTF-8, which Quolmir cannot keep. Rename them, then add them again.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n folders could not be read (their permissions, or paths longer than the system allows); the pictures in them were left out.</source>
        <translation><numerusform>%n folder could not be read (its permissions, or paths longer than the system allows); the pictures in it were left out.</numerusform><numerusform>%n folders could not be read (their permissions, or paths longer than the system allows); the pictures in them were left out.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n pictures written</source>
        <translation><numerusform>%n picture written</numerusform><numerusform>%n pictures written</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation><numerusform>%n skipped</numerusform><numerusform>%n skipped</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation><numerusform>%n failed</numerusform><numerusform>%n failed</numerusform></translation>
    </message>
    <message numerus="yes">
        <source> Stopped: %1; %n pictures not done.</source>
        <translation><numerusform> Stopped: %1; %n picture not done.</numerusform><numerusform> Stopped: %1; %n pictures not done.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source> Cancelled: %n pictures not done.</source>
        <translation><numerusform> Cancelled: %n picture not done.</numerusform><numerusform> Cancelled: %n pictures not done.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n pictures were made smaller to get under %1 KB.</source>
        <translation><numerusform>%n picture was made smaller to get under %1 KB.</numerusform><numerusform>%n pictures were made smaller to get under %1 KB.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n pictures came out larger than their originals.</source>
        <translation><numerusform>%n picture came out larger than its original.</numerusform><numerusform>%n pictures came out larger than their originals.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n originals were kept as they were, as a new JPEG would have been bigger.</source>
        <translation><numerusform>%n original was kept as it was, as a new JPEG would have been bigger.</numerusform><numerusform>%n originals were kept as they were, as a new JPEG would have been bigger.</numerusform></translation>
    </message>
</context>
</TS>
