<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Quolmir</name>
    <message numerus="yes">
        <source>%n of the folder&apos;s pictures were added before the wait was cancelled; the rest of the folder was left out.</source>
        <translation>
            <numerusform>%n of the folder&apos;s pictures was added before the wait was cancelled; the rest of the folder was left out.</numerusform>
            <numerusform>%n of the folder&apos;s pictures were added before the wait was cancelled; the rest of the folder was left out.</numerusform>
        </translation>
    </message>
</context>
</TS>
