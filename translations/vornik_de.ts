<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AVC</name>
    <message>
        <source>No source filename defined</source>
        <translation>Kein Quelldateiname angegeben</translation>
    </message>
    <message>
        <source>No destination filename defined</source>
        <translation>Kein Zieldateiname angegeben</translation>
    </message>
    <message>
        <source>Unable to locate %1</source>
        <translation>%1 wurde nicht gefunden</translation>
    </message>
    <message>
        <source>%1 elapsed, %2 written</source>
        <translation>%1 vergangen, %2 geschrieben</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>%1 % at %2, %3 left</source>
        <translation>%1 % bei %2, noch %3</translation>
    </message>
</context>
<context>
    <name>AboutWindow</name>
    <message>
        <source>Made with care by the Vornik developers</source>
        <translation>Mit Sorgfalt gemacht von den Vornik-Entwicklern</translation>
    </message>
    <message>
        <source>Version %1.%2.%3</source>
        <translation>Version %1.%2.%3</translation>
    </message>
    <message>
        <source>Video downloader and media converter</source>
        <translation>Video-Downloader und Medienkonverter</translation>
    </message>
</context>
<context>
    <name>AwayMenus</name>
    <message>
        <source>Do nothing</source>
        <translation>Nichts tun</translation>
    </message>
    <message>
        <source>Quit Vornik</source>
        <translation>Vornik beenden</translation>
    </message>
    <message>
        <source>Suspend the computer</source>
        <translation>Den Computer in den Ruhezustand versetzen</translation>
    </message>
    <message>
        <source>Power off the computer</source>
        <translation>Den Computer ausschalten</translation>
    </message>
    <message>
        <source>The runs have ended. The computer powers off in %1 s.</source>
        <translation>Die Läufe sind beendet. Der Computer wird in %1 s ausgeschaltet.</translation>
    </message>
    <message>
        <source>The runs have ended. The computer is suspended in %1 s.</source>
        <translation>Die Läufe sind beendet. Der Computer geht in %1 s in den Ruhezustand.</translation>
    </message>
    <message>
        <source>Watch the clipboard for video addresses</source>
        <translation>Die Zwischenablage auf Videoadressen beobachten</translation>
    </message>
    <message>
        <source>Import addresses...</source>
        <translation type="vanished">Adressen importieren...</translation>
    </message>
    <message>
        <source>When the runs end</source>
        <translation>Wenn die Läufe enden</translation>
    </message>
    <message>
        <source>&amp;Import addresses...</source>
        <translation>Adressen &amp;importieren...</translation>
    </message>
</context>
<context>
    <name>Book</name>
    <message>
        <source>My format</source>
        <translation>Mein Format</translation>
    </message>
    <message>
        <source>%1 copy</source>
        <translation>%1 Kopie</translation>
    </message>
    <message>
        <source>Choose a format first.</source>
        <translation>Wählen Sie zuerst ein Format.</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 is too large for a file of output formats.</source>
        <translation>%1 ist zu groß für eine Datei mit Ausgabeformaten.</translation>
    </message>
    <message>
        <source>%1 cannot be imported: %2</source>
        <translation>%1 kann nicht importiert werden: %2</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>My %1</source>
        <translation>Mein %1</translation>
    </message>
</context>
<context>
    <name>BrowserWindow</name>
    <message>
        <source>Please wait until finished downloading videos</source>
        <translation>Bitte warten, bis das Herunterladen der Videos beendet ist</translation>
    </message>
    <message>
        <source>Actions</source>
        <translation>Aktionen</translation>
    </message>
    <message>
        <source>Add Video to Download List</source>
        <translation>Video zur Downloadliste hinzufügen</translation>
    </message>
    <message>
        <source>Download Videos</source>
        <translation>Videos herunterladen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Go Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Go Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Neu laden</translation>
    </message>
</context>
<context>
    <name>ConversionChoicesMenu</name>
    <message>
        <source>Only a part...</source>
        <translation>Nur ein Teil...</translation>
    </message>
    <message>
        <source>The whole file</source>
        <translation>Die ganze Datei</translation>
    </message>
    <message>
        <source>Fit in a size...</source>
        <translation>In eine Größe einpassen...</translation>
    </message>
    <message>
        <source>Any size</source>
        <translation>Beliebige Größe</translation>
    </message>
    <message>
        <source>Even loudness</source>
        <translation>Gleiche Lautheit</translation>
    </message>
    <message>
        <source>Off (as the source)</source>
        <translation>Aus (wie die Quelle)</translation>
    </message>
    <message>
        <source>%1 LUFS (usual)</source>
        <translation>%1 LUFS (üblich)</translation>
    </message>
    <message>
        <source>%1 LUFS</source>
        <translation>%1 LUFS</translation>
    </message>
    <message>
        <source>The part to convert, from START to END (seconds or [H:]MM:SS), such as 0:30-1:15:</source>
        <translation>Der umzuwandelnde Teil, von ANFANG bis ENDE (Sekunden oder [H:]MM:SS), etwa 0:30-1:15:</translation>
    </message>
    <message>
        <source>Only a part</source>
        <translation>Nur ein Teil</translation>
    </message>
    <message>
        <source>The size the file must fit in, such as 25M, 8MB, 1.5G or 700K (1 MB = 1,000,000 bytes):</source>
        <translation>Die Größe, in die die Datei passen muss, etwa 25M, 8MB, 1.5G oder 700K (1 MB = 1.000.000 Bytes):</translation>
    </message>
    <message>
        <source>Fit in a size</source>
        <translation>In eine Größe einpassen</translation>
    </message>
    <message>
        <source>Give a size such as 25M, 8MB, 1.5G or 700K, at least 10K.</source>
        <translation>Geben Sie eine Größe wie 25M, 8MB, 1.5G oder 700K an, mindestens 10K.</translation>
    </message>
    <message>
        <source>The file lasts %1.</source>
        <translation>Die Datei dauert %1.</translation>
    </message>
    <message>
        <source>Replace the original</source>
        <translation>Original ersetzen</translation>
    </message>
    <message>
        <source>As in Preferences</source>
        <translation>Wie in den Einstellungen</translation>
    </message>
    <message>
        <source>Yes, the original to the trash</source>
        <translation>Ja, das Original in den Papierkorb</translation>
    </message>
    <message>
        <source>No, keep the original</source>
        <translation>Nein, das Original behalten</translation>
    </message>
</context>
<context>
    <name>ConversionQueue</name>
    <message>
        <source>Download fetches the addresses of the download list; Start converts the files of the conversion list, which is empty.</source>
        <translation>Herunterladen holt die Adressen der Download-Liste; Start wandelt die Dateien der Wandlerliste um, und diese ist leer.</translation>
    </message>
    <message>
        <source>These videos are not downloaded yet; press Download first:
%1</source>
        <translation>Diese Videos sind noch nicht heruntergeladen; bitte zuerst Herunterladen drücken:
%1</translation>
    </message>
    <message>
        <source>Do you want to stop the conversion?</source>
        <translation>Soll die Umwandlung angehalten werden?</translation>
    </message>
    <message>
        <source>Stop ?</source>
        <translation>Anhalten?</translation>
    </message>
    <message>
        <source>Successfully Extract Audio and Saved to %1</source>
        <translation>Erfolgreich umgewandelt und gespeichert in %1</translation>
    </message>
    <message>
        <source>files could not be converted</source>
        <translation>Dateien konnten nicht umgewandelt werden</translation>
    </message>
    <message>
        <source>The encoder program %1 could not be started.</source>
        <translation>Das Umwandlungsprogramm %1 konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Error: %1 is not defined.</source>
        <translation>Fehler: %1 ist nicht definiert.</translation>
    </message>
    <message>
        <source>Not Supported</source>
        <translation>Nicht unterstützt</translation>
    </message>
    <message>
        <source>The encoder stopped before it had finished.</source>
        <translation>Das Umwandlungsprogramm hat vor dem Ende aufgehört.</translation>
    </message>
    <message>
        <source>The encoder failed (exit code %1).</source>
        <translation>Das Umwandlungsprogramm ist gescheitert (Rückgabewert %1).</translation>
    </message>
    <message>
        <source>The encoder wrote no file.</source>
        <translation>Das Umwandlungsprogramm hat keine Datei geschrieben.</translation>
    </message>
    <message>
        <source>No source file is ready! Please add a source file.</source>
        <translation>Keine Quelldatei bereit! Bitte fügen Sie eine Quelldatei hinzu.</translation>
    </message>
    <message>
        <source>%1 sound, copied as it is</source>
        <translation>%1-Ton, unverändert kopiert</translation>
    </message>
    <message>
        <source>no sound found; converting to AAC</source>
        <translation>kein Ton gefunden; Umwandlung nach AAC</translation>
    </message>
    <message>
        <source>%1 sound, re-encoded to AAC</source>
        <translation>%1-Ton, neu kodiert als AAC</translation>
    </message>
    <message>
        <source>Saved as %1 (%2 was taken)</source>
        <translation>Gespeichert als %1 (%2 war vergeben)</translation>
    </message>
    <message>
        <source>1 file converted to %1</source>
        <translation>1 Datei nach %1 umgewandelt</translation>
    </message>
    <message>
        <source>%1 files converted to %2</source>
        <translation>%1 Dateien nach %2 umgewandelt</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>copied from the keyframe at or before the start</source>
        <translation>ab dem Schlüsselbild am oder vor dem Anfang kopiert</translation>
    </message>
    <message>
        <source>%1 converted to %2</source>
        <translation>%1 nach %2 umgewandelt</translation>
    </message>
    <message>
        <source>Nothing was converted: 1 file failed</source>
        <translation>Nichts wurde umgewandelt: 1 Datei ist gescheitert</translation>
    </message>
    <message>
        <source>Nothing was converted: %1 files failed</source>
        <translation>Nichts wurde umgewandelt: %1 Dateien sind gescheitert</translation>
    </message>
    <message>
        <source>Replaces the earlier %1</source>
        <translation>Ersetzt die frühere %1</translation>
    </message>
    <message>
        <source>Only the sound was kept: %1 (the video was removed once its sound was taken).</source>
        <translation>Nur der Ton wurde behalten: %1 (das Video wurde entfernt, nachdem sein Ton entnommen war).</translation>
    </message>
    <message>
        <source>the original was kept: there is no file apart from it</source>
        <translation>das Original wurde behalten: es gibt keine Datei außer ihm</translation>
    </message>
    <message>
        <source>the original was kept: the length of %1 could not be read</source>
        <translation>das Original wurde behalten: die Länge von %1 ließ sich nicht lesen</translation>
    </message>
    <message>
        <source>the original was kept: the new file lasts %1, the original %2</source>
        <translation>das Original wurde behalten: die neue Datei dauert %1, das Original %2</translation>
    </message>
    <message>
        <source>the original was kept: it could not be moved to the trash</source>
        <translation>das Original wurde behalten: es ließ sich nicht in den Papierkorb verschieben</translation>
    </message>
    <message>
        <source>the original went to the trash</source>
        <translation>das Original kam in den Papierkorb</translation>
    </message>
    <message>
        <source>Saved as %1 (%2 appeared meanwhile)</source>
        <translation>Gespeichert als %1 (%2 ist inzwischen entstanden)</translation>
    </message>
    <message>
        <source>the original was kept: only a part of it was converted</source>
        <translation>das Original wurde behalten: nur ein Teil davon wurde umgewandelt</translation>
    </message>
    <message>
        <source>the original was kept: it changed while it was converted</source>
        <translation>das Original wurde behalten: es hat sich während der Umwandlung geändert</translation>
    </message>
    <message>
        <source>Already %1: the download was kept as it is, with no copy beside it.</source>
        <translation>Schon %1: der Download wurde behalten, wie er ist, ohne Kopie daneben.</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>%1 übersprungen</translation>
    </message>
    <message>
        <source>Nothing was converted: 1 file skipped</source>
        <translation>Nichts wurde umgewandelt: 1 Datei übersprungen</translation>
    </message>
    <message>
        <source>Nothing was converted: %1 files skipped</source>
        <translation>Nichts wurde umgewandelt: %1 Dateien übersprungen</translation>
    </message>
</context>
<context>
    <name>Download</name>
    <message>
        <source>The page holds no video title.</source>
        <translation>Die Seite enthält keinen Videotitel.</translation>
    </message>
    <message>
        <source>Failed extracting video title from video at URL: %1</source>
        <translation>Der Videotitel konnte nicht gelesen werden, Video unter der URL: %1</translation>
    </message>
    <message>
        <source>The page holds no video id.</source>
        <translation>Die Seite enthält keine Video-ID.</translation>
    </message>
    <message>
        <source>Unable to get VideoId from video at URL <byte value="xd"/>
%1</source>
        <translation>Die Video-ID konnte nicht gelesen werden, Video unter der URL <byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>Error: <byte value="xd"/>
%1 Try Again..!</source>
        <translation>Fehler: <byte value="xd"/>
%1 Bitte erneut versuchen..!</translation>
    </message>
    <message>
        <source>Error: <byte value="xd"/>
%1 Try Again..!<byte value="xd"/>
</source>
        <translation>Fehler: <byte value="xd"/>
%1 Bitte erneut versuchen..!<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>DownloadQueue</name>
    <message>
        <source>yt-dlp would let Vornik read this page: %1</source>
        <translation>Mit yt-dlp könnte Vornik diese Seite lesen: %1</translation>
    </message>
    <message>
        <source>Do you want to stop downloading youtube videos?</source>
        <translation>Soll das Herunterladen der Youtube-Videos angehalten werden?</translation>
    </message>
    <message>
        <source>Stop ?</source>
        <translation>Anhalten?</translation>
    </message>
    <message>
        <source>Successfully Downloaded Videos and Saved to %1</source>
        <translation>Videos erfolgreich heruntergeladen und gespeichert in %1</translation>
    </message>
    <message>
        <source>videos could not be downloaded</source>
        <translation>Videos konnten nicht heruntergeladen werden</translation>
    </message>
    <message>
        <source>%1 was downloaded before. Fetch it again?</source>
        <translation>%1 wurde schon heruntergeladen. Erneut holen?</translation>
    </message>
    <message>
        <source>Reading %1</source>
        <translation>Lese %1</translation>
    </message>
    <message>
        <source>Add all %1 videos of &quot;%2&quot;?</source>
        <translation>Alle %1 Videos von &quot;%2&quot; hinzufügen?</translation>
    </message>
    <message>
        <source>The yt-dlp in use (%1) is %2 days old; sites change faster. A current yt-dlp can be chosen in Options / Preferences..., page yt-dlp.</source>
        <translation>Das verwendete yt-dlp (%1) ist %2 Tage alt; Seiten ändern sich schneller. Ein aktuelles yt-dlp lässt sich unter Optionen / Einstellungen..., Seite yt-dlp, wählen.</translation>
    </message>
    <message>
        <source>yt-dlp said &quot;%1&quot;: the site has changed since this yt-dlp was made.</source>
        <translation>yt-dlp meldete &quot;%1&quot;: Die Seite hat sich geändert, seit dieses yt-dlp erschienen ist.</translation>
    </message>
    <message>
        <source>Get the current yt-dlp and try again?</source>
        <translation>Das aktuelle yt-dlp holen und es erneut versuchen?</translation>
    </message>
    <message>
        <source>The current yt-dlp: vornik --update-yt-dlp</source>
        <translation>Das aktuelle yt-dlp: vornik --update-yt-dlp</translation>
    </message>
    <message>
        <source>The list holds %1 videos; only the first %2 are added.</source>
        <translation>Die Liste enthält %1 Videos; nur die ersten %2 werden hinzugefügt.</translation>
    </message>
    <message>
        <source>only a part</source>
        <translation>nur ein Teil</translation>
    </message>
    <message>
        <source>the sound only</source>
        <translation>nur der Ton</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>Not as chosen:</source>
        <translation>Nicht wie gewählt:</translation>
    </message>
    <message>
        <source>1 video downloaded to %1</source>
        <translation>1 Video nach %1 heruntergeladen</translation>
    </message>
    <message>
        <source>%1 videos downloaded to %2</source>
        <translation>%1 Videos nach %2 heruntergeladen</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>Nothing was downloaded: 1 video failed</source>
        <translation>Nichts wurde heruntergeladen: 1 Video ist gescheitert</translation>
    </message>
    <message>
        <source>Nothing was downloaded: %1 videos failed</source>
        <translation>Nichts wurde heruntergeladen: %1 Videos sind gescheitert</translation>
    </message>
    <message>
        <source>This page gives its video whole only (%1 cannot be had): the whole video was fetched.</source>
        <translation>Diese Seite gibt ihr Video nur ganz heraus (%1 ist nicht zu haben): Das ganze Video wurde geholt.</translation>
    </message>
    <message>
        <source>Reading %1 addresses</source>
        <translation>%1 Adressen werden gelesen</translation>
    </message>
    <message>
        <source>Nothing to download: every address in the list was downloaded before. &quot;Download again&quot; in a row&apos;s menu fetches it all the same.</source>
        <translation>Nichts herunterzuladen: Jede Adresse der Liste wurde schon heruntergeladen. „Erneut herunterladen“ im Menü einer Zeile holt sie trotzdem.</translation>
    </message>
    <message>
        <source>Stopped; goes on from there</source>
        <translation>Angehalten; geht dort weiter</translation>
    </message>
</context>
<context>
    <name>Earlier</name>
    <message>
        <source>Downloaded before</source>
        <translation>Schon heruntergeladen</translation>
    </message>
    <message>
        <source>Downloaded on %1</source>
        <translation>Heruntergeladen am %1</translation>
    </message>
    <message>
        <source>Downloaded on %1 to %2</source>
        <translation>Heruntergeladen am %1 nach %2</translation>
    </message>
    <message>
        <source>Passed over, downloaded before:</source>
        <translation>Übersprungen, schon heruntergeladen:</translation>
    </message>
    <message>
        <source>d MMM</source>
        <comment>a date of this year</comment>
        <translation>d. MMM</translation>
    </message>
    <message>
        <source>d MMM yyyy</source>
        <comment>a date of another year</comment>
        <translation>d. MMM yyyy</translation>
    </message>
</context>
<context>
    <name>FileFilter</name>
    <message>
        <source>All Supported Media Files</source>
        <translation>Alle unterstützten Mediendateien</translation>
    </message>
    <message>
        <source>Flash Files (*.flv)</source>
        <translation>Flash-Dateien (*.flv)</translation>
    </message>
    <message>
        <source>AVI Files (*.avi)</source>
        <translation>AVI-Dateien (*.avi)</translation>
    </message>
    <message>
        <source>MPEG Files (*.mpeg)</source>
        <translation>MPEG-Dateien (*.mpeg)</translation>
    </message>
    <message>
        <source>VCD Files (*.dat)</source>
        <translation>VCD-Dateien (*.dat)</translation>
    </message>
    <message>
        <source>Windows Media Files (*.asf *.wmv)</source>
        <translation>Windows-Media-Dateien (*.asf *.wmv)</translation>
    </message>
    <message>
        <source>QuickTime Files (*.mov *.qt)</source>
        <translation>QuickTime-Dateien (*.mov *.qt)</translation>
    </message>
    <message>
        <source>MP4/3GP Files (*.mp4 *.3gp)</source>
        <translation>MP4/3GP-Dateien (*.mp4 *.3gp)</translation>
    </message>
    <message>
        <source>MP3 Files (*.mp3)</source>
        <translation>MP3-Dateien (*.mp3)</translation>
    </message>
    <message>
        <source>WAV Files (*.wav)</source>
        <translation>WAV-Dateien (*.wav)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
</context>
<context>
    <name>Followed</name>
    <message>
        <source>The followed addresses</source>
        <translation>Die gefolgten Adressen</translation>
    </message>
    <message>
        <source>yt-dlp found no video at %1</source>
        <translation>yt-dlp fand kein Video unter %1</translation>
    </message>
    <message>
        <source>Follow</source>
        <translation>Folgen</translation>
    </message>
    <message>
        <source>The channel or list to follow (its address):</source>
        <translation>Der Kanal oder die Liste, der gefolgt wird (die Adresse):</translation>
    </message>
    <message>
        <source>%1 cannot be followed: %2</source>
        <translation>%1 kann nicht gefolgt werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>&quot;%1&quot; holds %n videos now. Fetch only those that come from now on, or these as well?</source>
        <translation>
            <numerusform>„%1“ enthält jetzt %n Video. Nur holen, was ab jetzt kommt, oder dieses auch?</numerusform>
            <numerusform>„%1“ enthält jetzt %n Videos. Nur holen, was ab jetzt kommt, oder diese auch?</numerusform>
        </translation>
    </message>
    <message>
        <source>From now on</source>
        <translation>Ab jetzt</translation>
    </message>
    <message>
        <source>Everything</source>
        <translation>Alles</translation>
    </message>
    <message>
        <source>it is one video, not a channel or a list</source>
        <translation>es ist ein einzelnes Video, kein Kanal und keine Liste</translation>
    </message>
    <message>
        <source>Its videos go to %1.</source>
        <translation>Seine Videos kommen nach %1.</translation>
    </message>
    <message>
        <source>Its videos go to %1, converted to %2.</source>
        <translation>Seine Videos kommen nach %1, umgewandelt in %2.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FollowedWindow</name>
    <message>
        <source>Follow...</source>
        <translation type="vanished">Folgen...</translation>
    </message>
    <message>
        <source>Followed...</source>
        <translation type="vanished">Gefolgt...</translation>
    </message>
    <message>
        <source>Followed</source>
        <translation>Gefolgt</translation>
    </message>
    <message>
        <source>Followed channels and lists</source>
        <translation>Gefolgte Kanäle und Listen</translation>
    </message>
    <message>
        <source>Channel or list</source>
        <translation>Kanal oder Liste</translation>
    </message>
    <message>
        <source>Last check</source>
        <translation>Letzte Prüfung</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>At once</source>
        <translation>Sofort</translation>
    </message>
    <message>
        <source>&amp;Follow...</source>
        <translation>&amp;Folgen...</translation>
    </message>
    <message>
        <source>&amp;Check now</source>
        <translation>Jetzt &amp;prüfen</translation>
    </message>
    <message>
        <source>&amp;Stop following</source>
        <translation>&amp;Nicht mehr folgen</translation>
    </message>
    <message>
        <source>Check them &amp;every (hours):</source>
        <translation>Prüfen, &amp;alle (Stunden):</translation>
    </message>
    <message>
        <source>The setting could not be stored.</source>
        <translation>Die Einstellung konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>not yet</source>
        <translation>noch nicht</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Converted to</source>
        <translation>Umgewandelt in</translation>
    </message>
    <message>
        <source>the download folder</source>
        <translation>der Download-Ordner</translation>
    </message>
    <message>
        <source>not converted</source>
        <translation>nicht umgewandelt</translation>
    </message>
    <message>
        <source>Follow&amp;ed...</source>
        <translation>&amp;Gefolgt...</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>No web browser could be started for %1. Open the address in a browser of your choice.</source>
        <translation>Für %1 konnte kein Webbrowser gestartet werden. Öffnen Sie die Adresse in einem Browser Ihrer Wahl.</translation>
    </message>
    <message>
        <source>Are you sure you want to exit the program?</source>
        <translation>Soll das Programm wirklich beendet werden?</translation>
    </message>
    <message>
        <source>Exit?</source>
        <translation>Beenden?</translation>
    </message>
    <message>
        <source>Select the folder you want to save output files to:</source>
        <translation>Wählen Sie den Ordner, in dem die Ausgabedateien gespeichert werden sollen:</translation>
    </message>
    <message>
        <source>Options have been is restored</source>
        <translation>Die Optionen wurden zurückgesetzt</translation>
    </message>
    <message>
        <source>%1 is not there any more.</source>
        <translation>%1 ist nicht mehr da.</translation>
    </message>
    <message>
        <source>Vornik: conversion finished</source>
        <translation>Vornik: Umwandlung beendet</translation>
    </message>
    <message>
        <source>Vornik: downloads finished</source>
        <translation>Vornik: Downloads beendet</translation>
    </message>
    <message>
        <source>Vornik: downloads and conversions finished</source>
        <translation>Vornik: Downloads und Umwandlungen beendet</translation>
    </message>
</context>
<context>
    <name>FormatEditor</name>
    <message>
        <source>Output formats (*.json)|*.json</source>
        <translation>Ausgabeformate (*.json)|*.json</translation>
    </message>
    <message>
        <source>Output formats</source>
        <translation>Ausgabeformate</translation>
    </message>
    <message>
        <source>Your own formats (shown after the built-in ones):</source>
        <translation>Ihre eigenen Formate (nach den eingebauten angezeigt):</translation>
    </message>
    <message>
        <source>D&amp;uplicate</source>
        <translation>&amp;Duplizieren</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren...</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren...</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Container:</source>
        <translation>&amp;Container:</translation>
    </message>
    <message>
        <source>&amp;Video codec:</source>
        <translation>&amp;Video-Codec:</translation>
    </message>
    <message>
        <source>the codec&apos;s usual</source>
        <translation>üblich für den Codec</translation>
    </message>
    <message>
        <source>Constant quality (CRF): lower is better and larger.</source>
        <translation>Konstante Qualität (CRF): kleiner ist besser und größer.</translation>
    </message>
    <message>
        <source>&amp;Quality (CRF):</source>
        <translation>&amp;Qualität (CRF):</translation>
    </message>
    <message>
        <source>none (quality decides)</source>
        <translation>keine (Qualität entscheidet)</translation>
    </message>
    <message>
        <source> kbit/s</source>
        <translation> kbit/s</translation>
    </message>
    <message>
        <source>Video &amp;bitrate:</source>
        <translation>Video-&amp;Bitrate:</translation>
    </message>
    <message>
        <source>as the source</source>
        <translation>wie die Quelle</translation>
    </message>
    <message>
        <source> lines</source>
        <translation> Zeilen</translation>
    </message>
    <message>
        <source>Larger pictures are made smaller, keeping their shape; smaller ones are never enlarged.</source>
        <translation>Größere Bilder werden unter Beibehaltung des Seitenverhältnisses verkleinert; kleinere werden nie vergrößert.</translation>
    </message>
    <message>
        <source>&amp;Height at most:</source>
        <translation>&amp;Höhe höchstens:</translation>
    </message>
    <message>
        <source>&amp;Frame rate:</source>
        <translation>Bild&amp;rate:</translation>
    </message>
    <message>
        <source>&amp;Audio codec:</source>
        <translation>&amp;Audio-Codec:</translation>
    </message>
    <message>
        <source>Audio bi&amp;trate:</source>
        <translation>Audio-Bi&amp;trate:</translation>
    </message>
    <message>
        <source>&amp;Save format</source>
        <translation>Format &amp;speichern</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Delete the format &quot;%1&quot;?</source>
        <translation>Das Format &quot;%1&quot; löschen?</translation>
    </message>
    <message>
        <source>Import output formats</source>
        <translation>Ausgabeformate importieren</translation>
    </message>
    <message>
        <source>Export output formats</source>
        <translation>Ausgabeformate exportieren</translation>
    </message>
    <message>
        <source>Save the changes to the format &quot;%1&quot;?</source>
        <translation>Die Änderungen am Format „%1“ speichern?</translation>
    </message>
    <message>
        <source>Saved: &quot;%1&quot; is in the output format list of the main window.</source>
        <translation>Gespeichert: „%1“ steht in der Liste der Ausgabeformate des Hauptfensters.</translation>
    </message>
    <message>
        <source>any size</source>
        <translation>beliebige Größe</translation>
    </message>
    <message>
        <source> MB</source>
        <translation> MB</translation>
    </message>
    <message>
        <source>Each file fits in this size (1 MB = 1,000,000 bytes): two passes, a smaller picture where the rate is too low for it.</source>
        <translation>Jede Datei passt in diese Größe (1 MB = 1.000.000 Bytes): zwei Durchgänge, ein kleineres Bild, wo die Rate dafür zu niedrig ist.</translation>
    </message>
    <message>
        <source>Si&amp;ze at most:</source>
        <translation>&amp;Größe höchstens:</translation>
    </message>
    <message>
        <source>Even loudness (-16 LUFS)</source>
        <translation>Gleiche Lautheit (-16 LUFS)</translation>
    </message>
    <message>
        <source>Ne&amp;w</source>
        <translation>Ne&amp;u</translation>
    </message>
    <message>
        <source>Channe&amp;ls:</source>
        <translation>&amp;Kanäle:</translation>
    </message>
    <message>
        <source>Co&amp;py to my formats...</source>
        <translation>In meine Formate ko&amp;pieren...</translation>
    </message>
    <message>
        <source>The built-in format to start from:</source>
        <translation>Das eingebaute Format, von dem aus begonnen wird:</translation>
    </message>
    <message>
        <source>Copy to my formats</source>
        <translation>In meine Formate kopieren</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The history</source>
        <translation>Der Verlauf</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Filter by file, address, format or reason</source>
        <translation>Nach Datei, Adresse, Format oder Grund filtern</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Verlauf leeren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Clear the whole history?</source>
        <translation>Den ganzen Verlauf leeren?</translation>
    </message>
</context>
<context>
    <name>Intake</name>
    <message>
        <source>Import addresses</source>
        <translation>Adressen importieren</translation>
    </message>
    <message>
        <source>Text Files|*.txt;*.lst;*.list|All Files|*</source>
        <translation>Textdateien|*.txt;*.lst;*.list|Alle Dateien|*</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>1 address added.</source>
        <translation>1 Adresse hinzugefügt.</translation>
    </message>
    <message>
        <source>%1 addresses added.</source>
        <translation>%1 Adressen hinzugefügt.</translation>
    </message>
    <message>
        <source>These lines are not addresses and were left out:</source>
        <translation>Diese Zeilen sind keine Adressen und wurden ausgelassen:</translation>
    </message>
    <message>
        <source>%1 holds no address.</source>
        <translation>%1 enthält keine Adresse.</translation>
    </message>
    <message>
        <source>From the clipboard: a video of %1 joins the download list when the run ends</source>
        <translation>Aus der Zwischenablage: Ein Video von %1 kommt in die Download-Liste, wenn der Lauf endet</translation>
    </message>
    <message>
        <source>Added to the download list from the clipboard: %1</source>
        <translation>Aus der Zwischenablage zur Download-Liste hinzugefügt: %1</translation>
    </message>
</context>
<context>
    <name>JobList</name>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Input Path</source>
        <translation>Quellpfad</translation>
    </message>
    <message>
        <source>Source Format</source>
        <translation>Quellformat</translation>
    </message>
    <message>
        <source>Output Format</source>
        <translation>Ausgabeformat</translation>
    </message>
    <message>
        <source>Youtube URL:</source>
        <translation>Youtube-URL:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Output Path:</source>
        <translation>Ausgabepfad:</translation>
    </message>
    <message>
        <source>Getting Video Name</source>
        <translation>Videoname wird geholt</translation>
    </message>
    <message>
        <source>Getting The Link</source>
        <translation>Link wird geholt</translation>
    </message>
    <message>
        <source>Not downloaded</source>
        <translation>Nicht heruntergeladen</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>Unterbrochen</translation>
    </message>
</context>
<context>
    <name>Join</name>
    <message>
        <source>Join...</source>
        <translation>Verbinden...</translation>
    </message>
    <message>
        <source>Join takes two files or more.</source>
        <translation>Verbinden braucht zwei Dateien oder mehr.</translation>
    </message>
    <message>
        <source>%1 cannot be read as a media file.</source>
        <translation>%1 lässt sich nicht als Mediendatei lesen.</translation>
    </message>
    <message>
        <source>%1 has a picture and %2 has none: only files that all have one, or all have none, are joined.</source>
        <translation>%1 hat ein Bild und %2 keines: Verbunden werden nur Dateien, die alle eines haben oder alle keines.</translation>
    </message>
    <message>
        <source>the parts differ: %1 has %2, %3 has %4</source>
        <translation>die Teile unterscheiden sich: %1 hat %2, %3 hat %4</translation>
    </message>
    <message>
        <source>The chapters could not be written beside %1.</source>
        <translation>Die Kapitel konnten nicht neben %1 geschrieben werden.</translation>
    </message>
    <message>
        <source>ffmpeg could not join the files: %1</source>
        <translation>ffmpeg konnte die Dateien nicht verbinden: %1</translation>
    </message>
    <message>
        <source>The joined file lasts %1 s, the parts %2 s together.</source>
        <translation>Die verbundene Datei dauert %1 s, die Teile zusammen %2 s.</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Select two rows or more to join (Shift or Ctrl and a click).</source>
        <translation>Wählen Sie zwei Zeilen oder mehr zum Verbinden (Umschalt oder Strg und ein Klick).</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source> (joined)</source>
        <translation> (verbunden)</translation>
    </message>
    <message>
        <source>Joined from %1 files by copying their streams (they match); a chapter at each part.</source>
        <translation>Aus %1 Dateien verbunden, ihre Ströme kopiert (sie passen zusammen); ein Kapitel an jedem Teil.</translation>
    </message>
    <message>
        <source>Joined from %1 files by encoding them (%2); a chapter at each part.</source>
        <translation>Aus %1 Dateien verbunden und neu kodiert (%2); ein Kapitel an jedem Teil.</translation>
    </message>
    <message>
        <source>%1 cannot be joined by its name.</source>
        <translation>%1 lässt sich unter seinem Namen nicht zusammenfügen.</translation>
    </message>
</context>
<context>
    <name>ListStore</name>
    <message>
        <source>The kept lists</source>
        <translation>Die gespeicherten Listen</translation>
    </message>
    <message>
        <source>en</source>
        <comment>the code of the language of these words</comment>
        <translation>de</translation>
    </message>
    <message>
        <source>Noted in another language before the restart: %1</source>
        <translation>Vor dem Neustart in einer anderen Sprache notiert: %1</translation>
    </message>
</context>
<context>
    <name>Lock</name>
    <message>
        <source>%1 is being written by another Vornik program; the change was not kept.</source>
        <translation>%1 wird gerade von einem anderen Vornik-Programm geschrieben; die Änderung wurde nicht behalten.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Conversion list</source>
        <translation>Umwandlungsliste</translation>
    </message>
    <message>
        <source>Download list</source>
        <translation>Downloadliste</translation>
    </message>
    <message>
        <source>Output Conversion Format</source>
        <translation>Ausgabeformat</translation>
    </message>
    <message>
        <source>Output folder for converted files</source>
        <translation>Ausgabeordner für umgewandelte Dateien</translation>
    </message>
    <message>
        <source>Output folder for downloaded videos</source>
        <translation>Ausgabeordner für heruntergeladene Videos</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Umwandlungsfortschritt</translation>
    </message>
    <message>
        <source>More menus</source>
        <translation>Weitere Menüs</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>Gesamt:</translation>
    </message>
    <message>
        <source>Progress:</source>
        <translation>Stand:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Nach:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Failed:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Video Saved:</source>
        <translation>Gespeichert:</translation>
    </message>
    <message>
        <source>Video Remaining:</source>
        <translation>Verbleibend:</translation>
    </message>
    <message>
        <source>Video Size:</source>
        <translation>Videogröße:</translation>
    </message>
    <message>
        <source>Output Path</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>&amp;Browse</source>
        <translation>Su&amp;chen</translation>
    </message>
    <message>
        <source>Add &amp;Files</source>
        <translation>&amp;Dateien hinzu</translation>
    </message>
    <message>
        <source>&amp;Delete Files</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Delete A&amp;ll</source>
        <translation>All&amp;e löschen</translation>
    </message>
    <message>
        <source>&amp;Play Clip</source>
        <translation>A&amp;bspielen</translation>
    </message>
    <message>
        <source>Do&amp;wnload</source>
        <translation>He&amp;runterladen</translation>
    </message>
    <message>
        <source>Add to Co&amp;nvert</source>
        <translation>&amp;Zum Wandler</translation>
    </message>
    <message>
        <source>&amp;Youtube</source>
        <translation>&amp;Youtube</translation>
    </message>
    <message>
        <source>Con&amp;vert</source>
        <translation>&amp;Wandler</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Umwandeln</translation>
    </message>
    <message>
        <source>&amp;Automatically convert videos after successfully downloaded</source>
        <translation>Videos nach erfolgreichem Herunterladen &amp;automatisch umwandeln</translation>
    </message>
    <message>
        <source>Show msgbox after successfully extracted/downloaded videos</source>
        <translation>Meldung nach erfolgreich umgewandelten/heruntergeladenen Videos zeigen</translation>
    </message>
    <message>
        <source>Browse output path after successfully extracted/downloaded videos</source>
        <translation>Ausgabeordner nach erfolgreich umgewandelten/heruntergeladenen Videos öffnen</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Restore options</source>
        <translation>Optionen zurücksetzen</translation>
    </message>
    <message>
        <source>yt-dlp program...</source>
        <translation>yt-dlp-Programm...</translation>
    </message>
    <message>
        <source>Check For New Updates</source>
        <translation>Nach neuen Versionen suchen</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Dateien löschen</translation>
    </message>
    <message>
        <source>Delete All Files</source>
        <translation>Alle Dateien löschen</translation>
    </message>
    <message>
        <source>Play Clip</source>
        <translation>Clip abspielen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Add to Convert</source>
        <translation>Zum Umwandeln hinzufügen</translation>
    </message>
    <message>
        <source>Browse Youtube</source>
        <translation>Youtube durchsuchen</translation>
    </message>
    <message>
        <source>Paste addresses</source>
        <translation>Adressen einfügen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>How To Use</source>
        <translation>Anleitung</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über Vornik</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Rückmeldung</translation>
    </message>
    <message>
        <source>Add &amp;URL</source>
        <translation>&amp;URL hinzu</translation>
    </message>
    <message>
        <source>&amp;Delete URL</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>S&amp;topp</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>Sto&amp;pp</translation>
    </message>
    <message>
        <source>Encoded:</source>
        <translation>Kodiert:</translation>
    </message>
    <message>
        <source>&amp;Preferences...</source>
        <translation>&amp;Einstellungen...</translation>
    </message>
    <message>
        <source>Output &amp;formats...</source>
        <translation>Ausgabe&amp;formate...</translation>
    </message>
    <message>
        <source>&amp;History...</source>
        <translation>&amp;Verlauf...</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Formats of today</source>
        <translation>Formate von heute</translation>
    </message>
    <message>
        <source>Your formats</source>
        <translation>Ihre Formate</translation>
    </message>
    <message>
        <source>Formats of 2008 devices</source>
        <translation>Formate für Geräte von 2008</translation>
    </message>
    <message>
        <source>Watching the clipboard</source>
        <translation>Die Zwischenablage wird beobachtet</translation>
    </message>
    <message>
        <source>Drop files or folders here, or press Add Files</source>
        <translation>Dateien oder Ordner hierher ziehen oder „Dateien hinzu“ drücken</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Actions</source>
        <translation>&amp;Aktionen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message numerus="yes">
        <source>Joining %n files...</source>
        <translation>
            <numerusform>%n Datei wird verbunden...</numerusform>
            <numerusform>%n Dateien werden verbunden...</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>estimating...</source>
        <translation>wird geschätzt...</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message numerus="yes">
        <source>%n done</source>
        <translation>
            <numerusform>%n fertig</numerusform>
            <numerusform>%n fertig</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation>
            <numerusform>%n fehlgeschlagen</numerusform>
            <numerusform>%n fehlgeschlagen</numerusform>
        </translation>
    </message>
    <message>
        <source>Show Vornik</source>
        <translation>Vornik zeigen</translation>
    </message>
</context>
<context>
    <name>Opener</name>
    <message>
        <source>%1 is not there any more.</source>
        <translation>%1 ist nicht mehr da.</translation>
    </message>
    <message>
        <source>%1 is not a media file, so Vornik does not open it.</source>
        <translation>%1 ist keine Mediendatei, darum öffnet Vornik sie nicht.</translation>
    </message>
    <message>
        <source>No program could be started to play %1. Open it with a player of your choice.</source>
        <translation>Es konnte kein Programm gestartet werden, um %1 abzuspielen. Öffnen Sie die Datei mit einem Abspielprogramm Ihrer Wahl.</translation>
    </message>
    <message>
        <source>The folder %1 is not there any more.</source>
        <translation>Der Ordner %1 ist nicht mehr da.</translation>
    </message>
    <message>
        <source>No program could be started to show the folder %1.</source>
        <translation>Es konnte kein Programm gestartet werden, um den Ordner %1 zu zeigen.</translation>
    </message>
</context>
<context>
    <name>Panel</name>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Please wait</source>
        <translation>Bitte warten</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>Wird umgewandelt</translation>
    </message>
    <message>
        <source>Done converting</source>
        <translation>Umwandlung fertig</translation>
    </message>
    <message>
        <source>in bits</source>
        <translation>in Bits</translation>
    </message>
    <message>
        <source>Download Progress in %</source>
        <translation>Fortschritt in %</translation>
    </message>
    <message>
        <source>Getting Video Name</source>
        <translation>Videoname wird geholt</translation>
    </message>
</context>
<context>
    <name>PreferencesWindow</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Beste</translation>
    </message>
    <message>
        <source>&amp;Quality:</source>
        <translation>&amp;Qualität:</translation>
    </message>
    <message>
        <source>Prefer formats every player opens (H.264 + AAC in MP4)</source>
        <translation>Formate bevorzugen, die jeder Player öffnet (H.264 + AAC in MP4)</translation>
    </message>
    <message>
        <source>Sound only (the converter makes the sound file)</source>
        <translation>Nur Ton (der Umwandler macht die Tondatei)</translation>
    </message>
    <message>
        <source>none; languages such as en,de, or all</source>
        <translation>keine; Sprachen wie en,de oder all</translation>
    </message>
    <message>
        <source>&amp;Subtitles:</source>
        <translation>&amp;Untertitel:</translation>
    </message>
    <message>
        <source>Put the subtitles into the video as well</source>
        <translation>Die Untertitel auch ins Video einbetten</translation>
    </message>
    <message>
        <source>Embed the title and other details</source>
        <translation>Titel und weitere Angaben einbetten</translation>
    </message>
    <message>
        <source>Embed the thumbnail</source>
        <translation>Vorschaubild einbetten</translation>
    </message>
    <message>
        <source>Embed the chapters</source>
        <translation>Kapitel einbetten</translation>
    </message>
    <message>
        <source>Embed:</source>
        <translation>Einbetten:</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>&amp;Cookies file:</source>
        <translation>&amp;Cookie-Datei:</translation>
    </message>
    <message>
        <source>none; such as 500K or 2M (bytes per second)</source>
        <translation>keine; etwa 500K oder 2M (Bytes pro Sekunde)</translation>
    </message>
    <message>
        <source>Speed &amp;limit:</source>
        <translation>Geschwindigkeitsgren&amp;ze:</translation>
    </message>
    <message>
        <source>none; such as http://127.0.0.1:3128</source>
        <translation>keiner; etwa http://127.0.0.1:3128</translation>
    </message>
    <message>
        <source>&amp;Proxy:</source>
        <translation>&amp;Proxy:</translation>
    </message>
    <message>
        <source>Remember what was downloaded, and ask before fetching it again</source>
        <translation>Merken, was heruntergeladen wurde, und vor erneutem Holen fragen</translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation>Downloads</translation>
    </message>
    <message>
        <source>yt-dlp program...</source>
        <translation>yt-dlp-Programm...</translation>
    </message>
    <message>
        <source>yt-dlp</source>
        <translation>yt-dlp</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The preferences could not be stored in the settings.</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>Cookies file</source>
        <translation>Cookie-Datei</translation>
    </message>
    <message>
        <source>Cookies (Netscape format)|*.txt|All files|*</source>
        <translation>Cookies (Netscape-Format)|*.txt|Alle Dateien|*</translation>
    </message>
    <message>
        <source>Forget what was downloaded (%1)</source>
        <translation>Vergessen, was heruntergeladen wurde (%1)</translation>
    </message>
    <message>
        <source>Forget every address that was downloaded?</source>
        <translation>Jede heruntergeladene Adresse vergessen?</translation>
    </message>
    <message>
        <source>The list of what was downloaded could not be removed.</source>
        <translation>Die Liste des Heruntergeladenen konnte nicht entfernt werden.</translation>
    </message>
    <message>
        <source>yt-dlp program</source>
        <translation>yt-dlp-Programm</translation>
    </message>
    <message>
        <source>Programs|*</source>
        <translation>Programme|*</translation>
    </message>
    <message>
        <source>The yt-dlp program could not be stored in the settings.</source>
        <translation>Das yt-dlp-Programm konnte nicht in den Einstellungen gespeichert werden.</translation>
    </message>
    <message>
        <source>yt-dlp in use: %1
It cannot be used: %2</source>
        <translation>Verwendetes yt-dlp: %1
Es kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <source>yt-dlp in use: %1, version %2</source>
        <translation>Verwendetes yt-dlp: %1, Version %2</translation>
    </message>
    <message>
        <source>yt-dlp in use: %1, version %2 (%3 days old)</source>
        <translation>Verwendetes yt-dlp: %1, Version %2 (%3 Tage alt)</translation>
    </message>
    <message>
        <source>Each file is one encoder program; this computer has %1 cores.</source>
        <translation>Jede Datei ist ein eigenes Kodierprogramm; dieser Rechner hat %1 Kerne.</translation>
    </message>
    <message>
        <source>Convert at &amp;most (files at once):</source>
        <translation>&amp;Höchstens gleichzeitig umwandeln (Dateien):</translation>
    </message>
    <message>
        <source>Conversion</source>
        <translation>Umwandlung</translation>
    </message>
    <message>
        <source>Download at most (at &amp;once):</source>
        <translation>Höchstens &amp;gleichzeitig herunterladen:</translation>
    </message>
    <message>
        <source>A desktop &amp;notification when a run of conversions or downloads ends while the window is in the background</source>
        <translation>Eine &amp;Benachrichtigung, wenn Umwandlungen oder Downloads enden, während das Fenster im Hintergrund ist</translation>
    </message>
    <message>
        <source>Go back to the previous yt-dlp</source>
        <translation>Zurück zum vorigen yt-dlp</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Keep Vornik&apos;s yt-dlp current (asks for a newer one at most once a day, at start-up)</source>
        <translation>Vorniks yt-dlp aktuell halten (fragt höchstens einmal am Tag beim Start nach einem neueren)</translation>
    </message>
    <message>
        <source>Sites change faster than the yt-dlp of a distribution, and YouTube needs a JavaScript runtime. Vornik gets the current yt-dlp with Deno into its data folder through pip (a company mirror in pip.conf or PIP_INDEX_URL is used). A yt-dlp of your own, chosen here, always wins.</source>
        <translation>Seiten ändern sich schneller als das yt-dlp einer Distribution, und YouTube braucht eine JavaScript-Laufzeit. Vornik holt das aktuelle yt-dlp mit Deno über pip in seinen Datenordner (ein Firmenspiegel in pip.conf oder PIP_INDEX_URL wird verwendet). Ein hier gewähltes eigenes yt-dlp hat immer Vorrang.</translation>
    </message>
    <message>
        <source>YouTube needs a JavaScript runtime (such as Deno) that this yt-dlp can use, and there is none. Get the current yt-dlp: it comes with Deno.</source>
        <translation>YouTube braucht eine JavaScript-Laufzeit (etwa Deno), die dieses yt-dlp verwenden kann, und es gibt keine. Holen Sie das aktuelle yt-dlp: Es bringt Deno mit.</translation>
    </message>
    <message>
        <source>JavaScript runtime: %1 (%2)</source>
        <translation>JavaScript-Laufzeit: %1 (%2)</translation>
    </message>
    <message>
        <source>Update yt-dlp</source>
        <translation>yt-dlp aktualisieren</translation>
    </message>
    <message>
        <source>Get the current yt-dlp</source>
        <translation>Das aktuelle yt-dlp holen</translation>
    </message>
    <message>
        <source>The previous yt-dlp is in use again.</source>
        <translation>Das vorige yt-dlp wird wieder verwendet.</translation>
    </message>
    <message>
        <source>Give the new one a free name, such as &quot;voice (2).m4a&quot;</source>
        <translation>Der neuen einen freien Namen geben, etwa &quot;voice (2).m4a&quot;</translation>
    </message>
    <message>
        <source>Replace it</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Ask</source>
        <translation>Fragen</translation>
    </message>
    <message>
        <source>When the output file &amp;exists:</source>
        <translation>Wenn die Ausgabedatei &amp;existiert:</translation>
    </message>
    <message>
        <source>Up to %1p</source>
        <translation>Bis %1p</translation>
    </message>
    <message>
        <source>&amp;Convert downloaded videos automatically</source>
        <translation>Heruntergeladene Videos automatisch &amp;umwandeln</translation>
    </message>
    <message>
        <source>Show a &amp;message when a run of downloads or conversions succeeded</source>
        <translation>Eine &amp;Meldung zeigen, wenn Downloads oder Umwandlungen gelungen sind</translation>
    </message>
    <message>
        <source>&amp;Open the output folder when a run of downloads or conversions succeeded</source>
        <translation>Den Ausgabeordner ö&amp;ffnen, wenn Downloads oder Umwandlungen gelungen sind</translation>
    </message>
    <message>
        <source>After a run</source>
        <translation>Nach einem Lauf</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Untertitel</translation>
    </message>
    <message>
        <source>Cookies from browser</source>
        <translation>Cookies aus dem Browser</translation>
    </message>
    <message>
        <source>Speed limit</source>
        <translation>Geschwindigkeitsgrenze</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>These preferences were not stored, because they are not right: %1. The others are stored.</source>
        <translation>Diese Einstellungen wurden nicht gespeichert, weil sie nicht stimmen: %1. Die übrigen sind gespeichert.</translation>
    </message>
    <message>
        <source>A dropped folder keeps its &amp;layout: &quot;Music/Album 1/01.wav&quot; becomes &quot;Album 1/01.mp3&quot; in the output folder</source>
        <translation>Ein abgelegter Ordner behält seinen &amp;Aufbau: Aus „Musik/Album 1/01.wav“ wird „Album 1/01.mp3“ im Ausgabeordner</translation>
    </message>
    <message>
        <source>Even lou&amp;dness (-16 LUFS) for today&apos;s sound formats, where a row does not say otherwise</source>
        <translation>Gleiche &amp;Lautheit (-16 LUFS) für heutige Tonformate, wo eine Zeile nichts anderes sagt</translation>
    </message>
    <message>
        <source>A video sent in pieces (HLS, DASH) comes faster when several pieces are fetched at once.</source>
        <translation>Ein in Stücken gesendetes Video (HLS, DASH) kommt schneller, wenn mehrere Stücke zugleich geholt werden.</translation>
    </message>
    <message>
        <source>P&amp;ieces of one video at once:</source>
        <translation>&amp;Stücke eines Videos zugleich:</translation>
    </message>
    <message>
        <source>The original</source>
        <translation>Das Original</translation>
    </message>
    <message>
        <source>Where a video comes with its sound in several languages (dubbed), this one is downloaded.</source>
        <translation>Wo ein Video seinen Ton in mehreren Sprachen hat (synchronisiert), wird diese heruntergeladen.</translation>
    </message>
    <message>
        <source>Preferred sound lan&amp;guage:</source>
        <translation>Bevorzugte &amp;Tonsprache:</translation>
    </message>
    <message>
        <source>Keep all sound tracks (in one file, each with its language)</source>
        <translation>Alle Tonspuren behalten (in einer Datei, jede mit ihrer Sprache)</translation>
    </message>
    <message>
        <source>One file per chapter (in a folder named after the video)</source>
        <translation>Eine Datei je Kapitel (in einem Ordner mit dem Namen des Videos)</translation>
    </message>
    <message>
        <source>Do nothing</source>
        <translation>Nichts tun</translation>
    </message>
    <message>
        <source>Quit Vornik</source>
        <translation>Vornik beenden</translation>
    </message>
    <message>
        <source>Suspend the computer</source>
        <translation>Den Computer in den Ruhezustand versetzen</translation>
    </message>
    <message>
        <source>Power off the computer</source>
        <translation>Den Computer ausschalten</translation>
    </message>
    <message>
        <source>&amp;When the runs end:</source>
        <translation>&amp;Wenn die Läufe enden:</translation>
    </message>
    <message>
        <source>Cookies from b&amp;rowser:</source>
        <translation>Cookies aus &amp;Browser:</translation>
    </message>
    <message>
        <source>Deno only (sandboxed, as yt-dlp itself uses it)</source>
        <translation>Nur Deno (abgeschirmt, wie yt-dlp selbst es nutzt)</translation>
    </message>
    <message>
        <source>Node, else Deno</source>
        <translation>Node, sonst Deno</translation>
    </message>
    <message>
        <source>Bun, else Deno</source>
        <translation>Bun, sonst Deno</translation>
    </message>
    <message>
        <source>QuickJS, else Deno</source>
        <translation>QuickJS, sonst Deno</translation>
    </message>
    <message>
        <source>&amp;JavaScript runtime for YouTube:</source>
        <translation>&amp;JavaScript-Laufzeit für YouTube:</translation>
    </message>
    <message>
        <source>Quality and sound</source>
        <translation>Qualität und Ton</translation>
    </message>
    <message>
        <source>Subtitles and chapters</source>
        <translation>Untertitel und Kapitel</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Build Vornik&apos;s yt-dlp anew</source>
        <translation>Vorniks yt-dlp neu anlegen</translation>
    </message>
    <message>
        <source>Vornik&apos;s own yt-dlp does not start any more (the system&apos;s Python may have changed); until it is built anew, downloads use the one on the PATH where there is one.</source>
        <translation>Vorniks eigenes yt-dlp startet nicht mehr (das Python des Systems hat sich wohl geändert); bis es neu angelegt ist, laden Downloads mit dem yt-dlp im PATH, wo es eines gibt.</translation>
    </message>
    <message>
        <source>&amp;Copy streams that already fit (no quality lost)</source>
        <translation>&amp;Ströme kopieren, die schon passen (kein Qualitätsverlust)</translation>
    </message>
    <message>
        <source>Skip what was downloaded before</source>
        <translation>Schon Heruntergeladenes überspringen</translation>
    </message>
    <message>
        <source>&amp;Replace the original: once the new file is checked and lasts as long, the source goes to the trash</source>
        <translation>Original erset&amp;zen: sobald die neue Datei geprüft ist und genauso lange dauert, kommt die Quelle in den Papierkorb</translation>
    </message>
    <message>
        <source>Watched folders</source>
        <translation>Beobachtete Ordner</translation>
    </message>
    <message>
        <source>&amp;Watch a folder...</source>
        <translation>Ordner &amp;beobachten...</translation>
    </message>
    <message>
        <source>&amp;Stop watching</source>
        <translation>&amp;Nicht mehr beobachten</translation>
    </message>
    <message>
        <source>%1 to %2 in %3</source>
        <translation>%1 als %2 nach %3</translation>
    </message>
    <message>
        <source>As the desktop</source>
        <translation>Wie der Desktop</translation>
    </message>
    <message>
        <source>Light (the skin)</source>
        <translation>Hell (der Skin)</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
    <message>
        <source>No skin</source>
        <translation>Ohne Skin</translation>
    </message>
    <message>
        <source>The window&apos;s &amp;look:</source>
        <translation>&amp;Aussehen des Fensters:</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Aussehen</translation>
    </message>
</context>
<context>
    <name>Provisioning</name>
    <message>
        <source>The skinning component could not be fetched from %1: %2
Vornik goes on in its plain look.</source>
        <translation>Die Skin-Komponente konnte nicht von %1 geholt werden: %2
Vornik arbeitet in seinem schlichten Aussehen weiter.</translation>
    </message>
    <message>
        <source>Cannot copy ACTSKIN4.OCX: It&apos;s being used by another person or program. Close any programs that might be using the file and try again</source>
        <translation>ACTSKIN4.OCX kann nicht kopiert werden: Die Datei wird von einer anderen Person oder einem anderen Programm verwendet. Schließen Sie alle Programme, die die Datei verwenden könnten, und versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>ACTSKIN4.OCX from the product site did not pass its signature check and was not installed. The windows keep their plain look; the next start tries again.</source>
        <translation>ACTSKIN4.OCX von der Produktseite hat die Prüfung der Signatur nicht bestanden und wurde nicht installiert. Die Fenster behalten ihr schlichtes Aussehen; der nächste Start versucht es erneut.</translation>
    </message>
</context>
<context>
    <name>RowChoicesMenu</name>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>As in Preferences</source>
        <translation>Wie in den Einstellungen</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Beste</translation>
    </message>
    <message>
        <source>Sound only</source>
        <translation>Nur Ton</translation>
    </message>
    <message>
        <source>With the picture</source>
        <translation>Mit Bild</translation>
    </message>
    <message>
        <source>Only a part...</source>
        <translation>Nur ein Teil...</translation>
    </message>
    <message>
        <source>The whole video</source>
        <translation>Das ganze Video</translation>
    </message>
    <message>
        <source>The part to fetch, from START to END (seconds or [H:]MM:SS), such as 0:30-1:15:</source>
        <translation>Der zu holende Teil, von ANFANG bis ENDE (Sekunden oder [H:]MM:SS), etwa 0:30-1:15:</translation>
    </message>
    <message>
        <source>Only a part</source>
        <translation>Nur ein Teil</translation>
    </message>
    <message>
        <source>Up to %1p</source>
        <translation>Bis %1p</translation>
    </message>
    <message>
        <source>Sound language</source>
        <translation>Tonsprache</translation>
    </message>
    <message>
        <source>This video has its sound in one language only.</source>
        <translation>Dieses Video hat seinen Ton nur in einer Sprache.</translation>
    </message>
    <message>
        <source>The languages of this video could not be read: %1</source>
        <translation>Die Sprachen dieses Videos konnten nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The sound of this video in:</source>
        <translation>Der Ton dieses Videos in:</translation>
    </message>
    <message>
        <source>The original</source>
        <translation>Das Original</translation>
    </message>
    <message>
        <source>Keep all sound tracks</source>
        <translation>Alle Tonspuren behalten</translation>
    </message>
    <message>
        <source>Languages of this video...</source>
        <translation>Sprachen dieses Videos...</translation>
    </message>
    <message>
        <source>Chapters</source>
        <translation>Kapitel</translation>
    </message>
    <message>
        <source>One file per chapter</source>
        <translation>Eine Datei je Kapitel</translation>
    </message>
    <message>
        <source>One file</source>
        <translation>Eine Datei</translation>
    </message>
    <message>
        <source>Reading the languages of this video...</source>
        <translation>Die Sprachen dieses Videos werden gelesen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Download again</source>
        <translation>Erneut herunterladen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
</context>
<context>
    <name>RowOrder</name>
    <message>
        <source>Start now</source>
        <translation>Jetzt starten</translation>
    </message>
    <message>
        <source>Move to top</source>
        <translation>Ganz nach oben</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
</context>
<context>
    <name>Runs</name>
    <message>
        <source>Another Vornik program is still running: the computer waits for it.</source>
        <translation>Ein anderes Vornik-Programm läuft noch: der Computer wartet darauf.</translation>
    </message>
    <message>
        <source>When the runs end: quit Vornik</source>
        <translation>Wenn die Läufe enden: Vornik beenden</translation>
    </message>
    <message>
        <source>When the runs end: suspend the computer</source>
        <translation>Wenn die Läufe enden: Ruhezustand</translation>
    </message>
    <message>
        <source>When the runs end: power off the computer</source>
        <translation>Wenn die Läufe enden: Computer ausschalten</translation>
    </message>
    <message>
        <source>A new run began: the computer stays on.</source>
        <translation>Ein neuer Lauf hat begonnen: der Computer bleibt an.</translation>
    </message>
    <message>
        <source>Stopped: nothing happens when the runs end.</source>
        <translation>Angehalten: wenn die Läufe enden, geschieht nichts.</translation>
    </message>
    <message>
        <source>Everything in the run failed: the computer is not suspended.</source>
        <translation>Im Lauf ist alles fehlgeschlagen: der Computer wird nicht in den Ruhezustand versetzt.</translation>
    </message>
    <message>
        <source>Everything in the run failed: the computer is not powered off.</source>
        <translation>Im Lauf ist alles fehlgeschlagen: der Computer wird nicht ausgeschaltet.</translation>
    </message>
</context>
<context>
    <name>StartupWindow</name>
    <message>
        <source>Please wait..</source>
        <translation>Bitte warten..</translation>
    </message>
    <message>
        <source>Downloading ACTSKIN4.OCX</source>
        <translation>ACTSKIN4.OCX wird heruntergeladen</translation>
    </message>
    <message>
        <source>Downloaded ACTSKIN4.OCX</source>
        <translation>ACTSKIN4.OCX heruntergeladen</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>The request timed out: no complete answer within %1 seconds (%2).</source>
        <translation>Zeitüberschreitung der Anfrage: keine vollständige Antwort innerhalb von %1 Sekunden (%2).</translation>
    </message>
    <message>
        <source>The request timed out: less than 1 KB arrived in %1 seconds (%2).</source>
        <translation>Zeitüberschreitung der Anfrage: weniger als 1 KB in %1 Sekunden empfangen (%2).</translation>
    </message>
    <message>
        <source>The server&apos;s redirects go round in circles (%1).</source>
        <translation>Die Weiterleitungen des Servers drehen sich im Kreis (%1).</translation>
    </message>
    <message>
        <source>The server redirected to %1, which Vornik does not fetch (%2).</source>
        <translation>Der Server hat auf %1 weitergeleitet; das lädt Vornik nicht (%2).</translation>
    </message>
    <message>
        <source>The server&apos;s answer (%1 %2) could not be read: %3</source>
        <translation>Die Antwort des Servers (%1 %2) konnte nicht gelesen werden: %3</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>Die Anfrage wurde abgebrochen.</translation>
    </message>
    <message>
        <source>No request has been made.</source>
        <translation>Es wurde keine Anfrage gestellt.</translation>
    </message>
    <message>
        <source>The server answered %1 %2.</source>
        <translation>Der Server antwortete %1 %2.</translation>
    </message>
    <message>
        <source>The page is larger than %1 bytes.</source>
        <translation>Die Seite ist größer als %1 Bytes.</translation>
    </message>
    <message>
        <source>The server sent no Content-Length.</source>
        <translation>Der Server hat keine Content-Length gesendet.</translation>
    </message>
    <message>
        <source>The server sent an unusable Content-Length (%1).</source>
        <translation>Der Server hat eine unbrauchbare Content-Length gesendet (%1).</translation>
    </message>
    <message>
        <source>Cannot create %1: %2.</source>
        <translation>%1 kann nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>Cannot write %1: %2.</source>
        <translation>%1 kann nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>Cannot put %1 in place: %2.</source>
        <translation>%1 kann nicht an seinen Platz gelegt werden: %2.</translation>
    </message>
    <message>
        <source>The connection closed after %1 of %2 bytes.</source>
        <translation>Die Verbindung wurde nach %1 von %2 Bytes geschlossen.</translation>
    </message>
    <message>
        <source>yt-dlp ended without the video (exit code %1).</source>
        <translation>yt-dlp endete ohne das Video (Rückgabewert %1).</translation>
    </message>
    <message>
        <source>the transfer was cancelled</source>
        <translation>die Übertragung wurde abgebrochen</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>the connection closed after %1 of %2 bytes</source>
        <translation>die Verbindung wurde nach %1 von %2 Bytes geschlossen</translation>
    </message>
    <message>
        <source>the file is version %1, not newer than version %2</source>
        <translation>die Datei ist Version %1, nicht neuer als Version %2</translation>
    </message>
    <message>
        <source>yt-dlp named a file outside the download: %1</source>
        <translation>yt-dlp nannte eine Datei außerhalb des Downloads: %1</translation>
    </message>
    <message>
        <source>No video found on this page</source>
        <translation>Auf dieser Seite wurde kein Video gefunden</translation>
    </message>
    <message>
        <source>The cookies file was not used: it could not be copied to a folder of yours alone (%1).</source>
        <translation>Die Cookie-Datei wurde nicht verwendet: Sie konnte nicht in einen Ordner kopiert werden, der nur Ihnen gehört (%1).</translation>
    </message>
    <message>
        <source>there is none</source>
        <translation>es gibt keinen</translation>
    </message>
    <message>
        <source>sound only</source>
        <translation>nur Ton</translation>
    </message>
    <message>
        <source>part %1</source>
        <translation>Teil %1</translation>
    </message>
    <message>
        <source>Chapter %1</source>
        <translation>Kapitel %1</translation>
    </message>
    <message>
        <source>The video could not be cut into its chapters: %1</source>
        <translation>Das Video konnte nicht in seine Kapitel geteilt werden: %1</translation>
    </message>
    <message>
        <source>No folder for the chapters could be made beside %1.</source>
        <translation>Neben %1 konnte kein Ordner für die Kapitel angelegt werden.</translation>
    </message>
    <message>
        <source>%1 (original)</source>
        <translation>%1 (Original)</translation>
    </message>
    <message>
        <source>yt-dlp could not read the page.</source>
        <translation>yt-dlp konnte die Seite nicht lesen.</translation>
    </message>
    <message>
        <source>This video has no sound in %1: its own sound was saved.</source>
        <translation>Dieses Video hat keinen Ton auf %1: sein eigener Ton wurde gespeichert.</translation>
    </message>
    <message>
        <source>%1 chapters</source>
        <translation>%1 Kapitel</translation>
    </message>
    <message>
        <source>The file written is empty.</source>
        <translation>Die geschriebene Datei ist leer.</translation>
    </message>
    <message>
        <source>The file written holds no sound or picture (%1 bytes).</source>
        <translation>Die geschriebene Datei enthält weder Ton noch Bild (%1 Bytes).</translation>
    </message>
    <message>
        <source>The file written lasts %1, not the %2 asked: the part lies (partly) past the end of the video.</source>
        <translation>Die geschriebene Datei dauert %1, nicht die gewünschten %2: der Teil liegt (teilweise) hinter dem Ende des Videos.</translation>
    </message>
    <message>
        <source>This page has no sound apart from the picture: the whole video was fetched.</source>
        <translation>Diese Seite hat keinen Ton getrennt vom Bild: Das ganze Video wurde geholt.</translation>
    </message>
    <message>
        <source>This video has %1 chapters; at most %2 are cut into pieces, so it stays one file.</source>
        <translation>Dieses Video hat %1 Kapitel; höchstens %2 werden in Stücke geschnitten, daher bleibt es eine Datei.</translation>
    </message>
    <message>
        <source>The video could not be cut into its chapters: %1 cannot be renamed.</source>
        <translation>Das Video konnte nicht in seine Kapitel geschnitten werden: %1 kann nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>yt-dlp does not start; it can be built anew on the yt-dlp page of Preferences.</source>
        <translation>yt-dlp startet nicht; es lässt sich auf der Seite yt-dlp der Einstellungen neu anlegen.</translation>
    </message>
    <message>
        <source>yt-dlp took longer than %1 s.</source>
        <translation>yt-dlp brauchte länger als %1 s.</translation>
    </message>
    <message>
        <source>The title &quot;%1&quot; would name a file outside the download folder (%2).</source>
        <translation>Der Titel &quot;%1&quot; würde eine Datei außerhalb des Download-Ordners benennen (%2).</translation>
    </message>
    <message>
        <source>Saved as %1 (%2 appeared meanwhile)</source>
        <translation>Gespeichert als %1 (%2 ist inzwischen entstanden)</translation>
    </message>
    <message>
        <source>the site does not allow going on from there; starting again</source>
        <translation>die Seite lässt kein Weitermachen an dieser Stelle zu; es beginnt von vorn</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <source>You have the latest version</source>
        <translation>Sie haben die neueste Version</translation>
    </message>
    <message>
        <source>Vornik %1 is published, but the update cannot start: the settings cannot be stored, so Vornik could not tell that it has already tried it.</source>
        <translation>Vornik %1 ist erschienen, aber die Aktualisierung kann nicht beginnen: Die Einstellungen können nicht gespeichert werden, daher könnte Vornik nicht erkennen, dass es sie schon versucht hat.</translation>
    </message>
</context>
<context>
    <name>UpdaterWindow</name>
    <message>
        <source>Update is completed</source>
        <translation>Die Aktualisierung ist abgeschlossen</translation>
    </message>
    <message>
        <source>Update failed</source>
        <translation>Aktualisierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>The update could not be installed: %1.
Vornik is not started again, because its settings do not record this update: it would try the same update again at once. Make the settings folder writable, then start Vornik.</source>
        <translation>Die Aktualisierung konnte nicht installiert werden: %1.
Vornik wird nicht erneut gestartet, weil seine Einstellungen diese Aktualisierung nicht vermerken: Es würde sofort dieselbe Aktualisierung erneut versuchen. Machen Sie den Einstellungsordner beschreibbar und starten Sie dann Vornik.</translation>
    </message>
    <message>
        <source>The update could not be installed: %1.
The installed version of Vornik is started again.</source>
        <translation>Die Aktualisierung konnte nicht installiert werden: %1.
Die installierte Version von Vornik wird erneut gestartet.</translation>
    </message>
    <message>
        <source>Updating Vornik</source>
        <translation>Vornik wird aktualisiert</translation>
    </message>
    <message>
        <source>the new program could not be put in place (%1)</source>
        <translation>das neue Programm konnte nicht an seinen Platz gelegt werden (%1)</translation>
    </message>
</context>
<context>
    <name>WatchedFolders</name>
    <message>
        <source>Watch a folder...</source>
        <translation type="vanished">Ordner beobachten...</translation>
    </message>
    <message>
        <source>Watch a folder</source>
        <translation>Ordner beobachten</translation>
    </message>
    <message>
        <source>The folder to watch (its subfolders too):</source>
        <translation>Der zu beobachtende Ordner (mit seinen Unterordnern):</translation>
    </message>
    <message>
        <source>%1 is not a folder that can be watched.</source>
        <translation>%1 ist kein Ordner, der beobachtet werden kann.</translation>
    </message>
    <message>
        <source>Convert its new files to:</source>
        <translation>Seine neuen Dateien umwandeln in:</translation>
    </message>
    <message>
        <source>The folder the converted files go to:</source>
        <translation>Der Ordner für die umgewandelten Dateien:</translation>
    </message>
    <message>
        <source>Convert the media files already in %1 too?</source>
        <translation>Auch die Mediendateien umwandeln, die schon in %1 liegen?</translation>
    </message>
    <message>
        <source>The watched folder could not be stored; it is watched until Vornik ends.</source>
        <translation>Der beobachtete Ordner konnte nicht gespeichert werden; er wird beobachtet, bis Vornik endet.</translation>
    </message>
    <message>
        <source>The converted files cannot go to %1: it is the watched folder or lies inside it, so its own converted files would be converted again. Choose a folder outside %2.</source>
        <translation>Die umgewandelten Dateien können nicht nach %1: Das ist der überwachte Ordner oder liegt in ihm, sodass seine eigenen umgewandelten Dateien erneut umgewandelt würden. Wählen Sie einen Ordner außerhalb von %2.</translation>
    </message>
    <message>
        <source>%1 is no longer the folder that was watched (it was moved, replaced or turned into a link): it is not watched any more.</source>
        <translation>%1 ist nicht mehr der überwachte Ordner (er wurde verschoben, ersetzt oder zu einer Verknüpfung): er wird nicht mehr überwacht.</translation>
    </message>
    <message>
        <source>&amp;Watch a folder...</source>
        <translation>Ordner &amp;beobachten...</translation>
    </message>
</context>
<context>
    <name>WhenDone</name>
    <message>
        <source>The computer could not be suspended</source>
        <translation>Der Computer konnte nicht in den Ruhezustand versetzt werden</translation>
    </message>
    <message>
        <source>The computer could not be powered off</source>
        <translation>Der Computer konnte nicht ausgeschaltet werden</translation>
    </message>
    <message>
        <source>the login manager did not allow it to this user</source>
        <translation>der Anmeldedienst hat es diesem Benutzer nicht erlaubt</translation>
    </message>
    <message>
        <source>the login manager did not answer</source>
        <translation>der Anmeldedienst hat nicht geantwortet</translation>
    </message>
    <message>
        <source>the login manager asks for a password, which nobody is there to give</source>
        <translation>der Anmeldedienst verlangt ein Passwort, und niemand ist da, es einzugeben</translation>
    </message>
    <message>
        <source>the login manager refused</source>
        <translation>der Anmeldedienst hat abgelehnt</translation>
    </message>
    <message>
        <source>The login manager could not be reached; the computer stays on.</source>
        <translation>Der Anmeldedienst war nicht zu erreichen; der Computer bleibt an.</translation>
    </message>
</context>
<context>
    <name>YtDlpUpdate</name>
    <message>
        <source>%1 cannot be started (%2).</source>
        <translation>%1 kann nicht gestartet werden (%2).</translation>
    </message>
    <message>
        <source>Waiting for the downloads to end</source>
        <translation>Warten, bis die Downloads enden</translation>
    </message>
    <message>
        <source>Making the environment</source>
        <translation>Die Umgebung wird angelegt</translation>
    </message>
    <message>
        <source>Getting yt-dlp and Deno</source>
        <translation>yt-dlp und Deno werden geholt</translation>
    </message>
    <message>
        <source>Checking the new yt-dlp</source>
        <translation>Das neue yt-dlp wird geprüft</translation>
    </message>
    <message>
        <source>Putting it in place</source>
        <translation>Es wird eingesetzt</translation>
    </message>
    <message>
        <source>yt-dlp could not be updated: %1 The yt-dlp in use stays.</source>
        <translation>yt-dlp konnte nicht aktualisiert werden: %1 Das verwendete yt-dlp bleibt.</translation>
    </message>
    <message>
        <source>another Vornik program is getting yt-dlp now.</source>
        <translation>ein anderes Vornik-Programm holt gerade yt-dlp.</translation>
    </message>
    <message>
        <source>%1 cannot be removed.</source>
        <translation>%1 kann nicht entfernt werden.</translation>
    </message>
    <message>
        <source>Python could not make the environment (Debian: python3-venv): %1</source>
        <translation>Python konnte die Umgebung nicht anlegen (Debian: python3-venv): %1</translation>
    </message>
    <message>
        <source>pip ended with exit code %1.</source>
        <translation>pip endete mit dem Rückgabewert %1.</translation>
    </message>
    <message>
        <source>the new yt-dlp does not answer --version.</source>
        <translation>das neue yt-dlp antwortet nicht auf --version.</translation>
    </message>
    <message>
        <source>the JavaScript runtime %1 does not answer --version.</source>
        <translation>die JavaScript-Laufzeit %1 antwortet nicht auf --version.</translation>
    </message>
    <message>
        <source>the scripts of the new yt-dlp cannot be written.</source>
        <translation>die Skripte des neuen yt-dlp können nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>%1 cannot be renamed.</source>
        <translation>%1 kann nicht umbenannt werden.</translation>
    </message>
    <message>
        <source>yt-dlp %1 is ready, without a JavaScript runtime; YouTube needs one.</source>
        <translation>yt-dlp %1 ist bereit, ohne JavaScript-Laufzeit; YouTube braucht eine.</translation>
    </message>
    <message>
        <source>yt-dlp %1 with %2 is ready</source>
        <translation>yt-dlp %1 mit %2 ist bereit</translation>
    </message>
    <message>
        <source>The update of yt-dlp was cancelled; the yt-dlp in use stays.</source>
        <translation>Die Aktualisierung von yt-dlp wurde abgebrochen; das verwendete yt-dlp bleibt.</translation>
    </message>
    <message>
        <source>There is no previous yt-dlp.</source>
        <translation>Es gibt kein voriges yt-dlp.</translation>
    </message>
    <message>
        <source>Another Vornik program is getting yt-dlp now.</source>
        <translation>Ein anderes Vornik-Programm holt gerade yt-dlp.</translation>
    </message>
    <message>
        <source>the package index offered yt-dlp %1, older than the %2 in use.</source>
        <translation>der Paketindex bot yt-dlp %1 an, älter als das verwendete %2.</translation>
    </message>
    <message>
        <source>Another Vornik program is running with this yt-dlp; go back once its run has ended.</source>
        <translation>Ein anderes Vornik-Programm läuft mit diesem yt-dlp; gehen Sie zurück, wenn sein Lauf geendet hat.</translation>
    </message>
</context>
<context>
    <name>YtDlpUpkeep</name>
    <message>
        <source>Getting the current yt-dlp: %1</source>
        <translation>Das aktuelle yt-dlp wird geholt: %1</translation>
    </message>
    <message>
        <source>Vornik has no yt-dlp that can reach YouTube reliably. Get the current one now (about 60 MB)?</source>
        <translation>Vornik hat kein yt-dlp, das YouTube zuverlässig erreicht. Jetzt das aktuelle holen (etwa 60 MB)?</translation>
    </message>
    <message>
        <source>Vornik&apos;s yt-dlp is from %1 and cannot reach YouTube reliably. Get the current one now (about 60 MB)?</source>
        <translation>Vorniks yt-dlp ist vom %1 und erreicht YouTube nicht zuverlässig. Jetzt das aktuelle holen (etwa 60 MB)?</translation>
    </message>
    <message>
        <source>yt-dlp program</source>
        <translation>yt-dlp-Programm</translation>
    </message>
    <message>
        <source>Programs</source>
        <translation>Programme</translation>
    </message>
    <message>
        <source>The yt-dlp program could not be stored in the settings.</source>
        <translation>Das yt-dlp-Programm konnte nicht in den Einstellungen gespeichert werden.</translation>
    </message>
    <message>
        <source>Pages of today&apos;s web are read with yt-dlp %1 (%2).</source>
        <translation>Seiten des heutigen Webs werden mit yt-dlp %1 (%2) gelesen.</translation>
    </message>
    <message>
        <source>yt-dlp cannot be used: %1</source>
        <translation>yt-dlp kann nicht verwendet werden: %1</translation>
    </message>
    <message>
        <source>The yt-dlp of this computer (%1) is from %2 and cannot reach YouTube reliably. Get a current one of Vornik&apos;s own now (about 60 MB)?</source>
        <translation>Das yt-dlp dieses Computers (%1) ist vom %2 und erreicht YouTube nicht zuverlässig. Jetzt ein aktuelles eigenes von Vornik holen (etwa 60 MB)?</translation>
    </message>
</context>
<context>
    <name>conversionchoices</name>
    <message>
        <source>end</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>at most %1 MB</source>
        <translation>höchstens %1 MB</translation>
    </message>
    <message>
        <source>even loudness %1 LUFS</source>
        <translation>gleiche Lautheit %1 LUFS</translation>
    </message>
    <message>
        <source>This file&apos;s own choices: %1</source>
        <translation>Eigene Wahl dieser Datei: %1</translation>
    </message>
    <message>
        <source>Give the part as START-END, each in seconds or as [H:]MM:SS, such as 0:30-1:15 (0:30- to the end).</source>
        <translation>Geben Sie den Teil als START-ENDE an, jeweils in Sekunden oder als [H:]MM:SS, etwa 0:30-1:15 (0:30- bis zum Ende).</translation>
    </message>
    <message>
        <source>The part must end after it starts.</source>
        <translation>Der Teil muss nach seinem Anfang enden.</translation>
    </message>
    <message>
        <source>The file lasts %1: a part cannot start at %2.</source>
        <translation>Die Datei dauert %1: Ein Teil kann nicht bei %2 beginnen.</translation>
    </message>
    <message>
        <source>The file lasts %1: a part cannot end at %2. Leave the end open (such as %3-) to convert to the end.</source>
        <translation>Die Datei dauert %1: Ein Teil kann nicht bei %2 enden. Lassen Sie das Ende offen (etwa %3-), um bis zum Ende umzuwandeln.</translation>
    </message>
</context>
<context>
    <name>datafile</name>
    <message>
        <source>it is too large</source>
        <translation>sie ist zu groß</translation>
    </message>
    <message>
        <source>it is not a file of Vornik&apos;s (%1)</source>
        <translation>sie ist keine Datei von Vornik (%1)</translation>
    </message>
    <message>
        <source>it was written by a newer Vornik (version %1 of the file)</source>
        <translation>sie wurde von einem neueren Vornik geschrieben (Version %1 der Datei)</translation>
    </message>
    <message>
        <source>it has no version</source>
        <translation>sie hat keine Version</translation>
    </message>
    <message>
        <source>%1 could not be read (%2). The file was set aside as %3.</source>
        <translation>%1: nicht lesbar (%2). Die Datei wurde als %3 beiseitegelegt.</translation>
    </message>
    <message>
        <source>%1 could not be read (%2).</source>
        <translation>%1: nicht lesbar (%2).</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
</context>
<context>
    <name>downloadchoices</name>
    <message>
        <source>Give the part as START-END, each in seconds or as [H:]MM:SS, such as 0:30-1:15.</source>
        <translation>Geben Sie den Teil als START-ENDE an, jeweils in Sekunden oder als [H:]MM:SS, etwa 0:30-1:15.</translation>
    </message>
    <message>
        <source>The part must end after it starts.</source>
        <translation>Der Teil muss nach seinem Anfang enden.</translation>
    </message>
    <message>
        <source>Choose a quality from the list.</source>
        <translation>Wählen Sie eine Qualität aus der Liste.</translation>
    </message>
    <message>
        <source>Give languages as codes separated by commas, such as &quot;en,de&quot;, or &quot;all&quot;.</source>
        <translation>Geben Sie Sprachen als Kürzel mit Kommas an, etwa &quot;en,de&quot;, oder &quot;all&quot;.</translation>
    </message>
    <message>
        <source>The cookies file must be a readable file, named with its whole path.</source>
        <translation>Die Cookie-Datei muss eine lesbare Datei sein, mit ihrem ganzen Pfad angegeben.</translation>
    </message>
    <message>
        <source>Choose a browser from the list.</source>
        <translation>Wählen Sie einen Browser aus der Liste.</translation>
    </message>
    <message>
        <source>Take cookies from a file or from a browser, not both.</source>
        <translation>Cookies aus einer Datei oder einem Browser nehmen, nicht aus beiden.</translation>
    </message>
    <message>
        <source>Give the speed limit in bytes per second, such as 500K or 2M.</source>
        <translation>Geben Sie die Geschwindigkeitsgrenze in Bytes pro Sekunde an, etwa 500K oder 2M.</translation>
    </message>
    <message>
        <source>Give the proxy as SCHEME://HOST:PORT, such as http://127.0.0.1:3128 or socks5://127.0.0.1:1080.</source>
        <translation>Geben Sie den Proxy als SCHEMA://HOST:PORT an, etwa http://127.0.0.1:3128 oder socks5://127.0.0.1:1080.</translation>
    </message>
    <message>
        <source>best</source>
        <translation>beste</translation>
    </message>
    <message>
        <source>sound only</source>
        <translation>nur Ton</translation>
    </message>
    <message>
        <source>with picture</source>
        <translation>mit Bild</translation>
    </message>
    <message>
        <source>This video&apos;s own choices: %1</source>
        <translation>Eigene Wahl dieses Videos: %1</translation>
    </message>
    <message>
        <source>up to %1p</source>
        <translation>bis %1p</translation>
    </message>
    <message>
        <source>Give a number of pieces from 1 to %1.</source>
        <translation>Geben Sie eine Zahl von Stücken von 1 bis %1 an.</translation>
    </message>
    <message>
        <source>Give the language as a code, such as &quot;de&quot; or &quot;pt-BR&quot;.</source>
        <translation>Geben Sie die Sprache als Kürzel an, etwa &quot;de&quot; oder &quot;pt-BR&quot;.</translation>
    </message>
    <message>
        <source>original sound</source>
        <translation>Originalton</translation>
    </message>
    <message>
        <source>all sound tracks</source>
        <translation>alle Tonspuren</translation>
    </message>
    <message>
        <source>sound in %1</source>
        <translation>Ton auf %1</translation>
    </message>
    <message>
        <source>one file per chapter</source>
        <translation>eine Datei je Kapitel</translation>
    </message>
    <message>
        <source>one file</source>
        <translation>eine Datei</translation>
    </message>
    <message>
        <source>to %1</source>
        <translation>nach %1</translation>
    </message>
</context>
<context>
    <name>listops</name>
    <message>
        <source>The output folder %1 does not exist. Create folder %1?</source>
        <translation>Der Ausgabeordner %1 existiert nicht. Ordner %1 anlegen?</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Please type the Youtube URL</source>
        <translation>Bitte geben Sie die Youtube-URL ein</translation>
    </message>
    <message>
        <source>Youtube URL</source>
        <translation>Youtube-URL</translation>
    </message>
    <message>
        <source>Please select a video from the list!</source>
        <translation>Bitte wählen Sie ein Video aus der Liste!</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the current item (%1)?</source>
        <translation>Soll das Element (%1) wirklich gelöscht werden?</translation>
    </message>
    <message>
        <source>Delete File?</source>
        <translation>Datei löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete all the files?</source>
        <translation>Sollen wirklich alle Dateien gelöscht werden?</translation>
    </message>
    <message>
        <source>Delete All Files?</source>
        <translation>Alle Dateien löschen?</translation>
    </message>
    <message>
        <source>%1 of %2 %3.</source>
        <translation>%1 von %2 %3.</translation>
    </message>
    <message>
        <source> The others were saved to %1</source>
        <translation> Die anderen wurden gespeichert in %1</translation>
    </message>
    <message>
        <source>The rows leave the list; the files stay on the disk.</source>
        <translation>Die Zeilen verlassen die Liste; die Dateien bleiben auf dem Datenträger.</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Downloading 1 video</source>
        <translation>1 Video wird heruntergeladen</translation>
    </message>
    <message>
        <source>Downloading %1 videos</source>
        <translation>%1 Videos werden heruntergeladen</translation>
    </message>
    <message>
        <source>Converting 1 file</source>
        <translation>1 Datei wird umgewandelt</translation>
    </message>
    <message>
        <source>Converting %1 files</source>
        <translation>%1 Dateien werden umgewandelt</translation>
    </message>
    <message>
        <source>not found</source>
        <translation>nicht gefunden</translation>
    </message>
    <message>
        <source>it is a file, not a folder</source>
        <translation>es ist eine Datei, kein Ordner</translation>
    </message>
    <message>
        <source>read-only</source>
        <translation>schreibgeschützt</translation>
    </message>
    <message>
        <source>no space left on its disk</source>
        <translation>auf seinem Datenträger ist kein Platz mehr</translation>
    </message>
    <message>
        <source>you may not write there</source>
        <translation>Sie dürfen dort nicht schreiben</translation>
    </message>
    <message>
        <source>The output folder %1 cannot be written: %2. Choose another one with Browse.</source>
        <translation>In den Ausgabeordner %1 kann nicht geschrieben werden: %2. Wählen Sie mit Suchen einen anderen.</translation>
    </message>
    <message>
        <source>The site could not be reached: check the network connection and the proxy (Preferences, page Downloads), then try again.</source>
        <translation>Die Seite war nicht zu erreichen: Prüfen Sie die Netzwerkverbindung und den Proxy (Einstellungen, Seite Downloads) und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Written:</source>
        <translation>Geschrieben:</translation>
    </message>
    <message>
        <source>Waiting for your answer: %1 exists already</source>
        <translation>Wartet auf Ihre Antwort: %1 gibt es schon</translation>
    </message>
    <message>
        <source>Keep both (free name)</source>
        <translation>Beide behalten (freier Name)</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>%1 exists already.</source>
        <translation>%1 gibt es schon.</translation>
    </message>
    <message>
        <source>Do this for all</source>
        <translation>Für alle so verfahren</translation>
    </message>
    <message>
        <source>Skipped: %1 exists already.</source>
        <translation>Übersprungen: %1 gibt es schon.</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Prints the output formats, one a line.</source>
        <translation>Gibt die Ausgabeformate aus, eines je Zeile.</translation>
    </message>
    <message>
        <source>With --convert: where converted files go (the current folder by default).</source>
        <translation>Mit --convert: wohin die umgewandelten Dateien kommen (standardmäßig der aktuelle Ordner).</translation>
    </message>
    <message>
        <source>vornik: no single output format is named &quot;%1&quot;; it could be one of:</source>
        <translation>vornik: kein einzelnes Ausgabeformat heißt &quot;%1&quot;; gemeint sein könnte:</translation>
    </message>
    <message>
        <source>vornik: the output folder %1 does not exist.</source>
        <translation>vornik: der Ausgabeordner %1 existiert nicht.</translation>
    </message>
    <message>
        <source>vornik: --convert needs at least one file.</source>
        <translation>vornik: --convert braucht mindestens eine Datei.</translation>
    </message>
    <message>
        <source>converted: %1</source>
        <translation>umgewandelt: %1</translation>
    </message>
    <message>
        <source>Downloads videos and converts media files.</source>
        <translation>Lädt Videos herunter und wandelt Mediendateien um.</translation>
    </message>
    <message>
        <source>Converts the files with FORMAT (a name, or a part of one that names one format only; the 27 of old, today&apos;s and your own), one after another, without a window, with progress on a terminal. Exit status 0 when every file was converted, 1 when any failed, 2 for a usage error.</source>
        <translation>Wandelt die Dateien nacheinander ohne Fenster in FORMAT um (ein Name oder ein Teil davon, der nur ein Format bezeichnet; die 27 alten, die heutigen und Ihre eigenen), mit Fortschritt im Terminal. Rückgabewert 0, wenn jede Datei umgewandelt wurde, 1, wenn eine fehlschlug, 2 bei falscher Verwendung.</translation>
    </message>
    <message>
        <source>Downloads the addresses given (a list of videos gives all of its entries), without a window; with --convert each download is converted as well. Exit status as with --convert.</source>
        <translation>Lädt die angegebenen Adressen ohne Fenster herunter (eine Liste von Videos liefert alle Einträge); mit --convert wird jeder Download auch umgewandelt. Rückgabewert wie bei --convert.</translation>
    </message>
    <message>
        <source>With --download: best, or at most 2160, 1080, 720, 480 or 360 lines.</source>
        <translation>Mit --download: best oder höchstens 2160, 1080, 720, 480 oder 360 Zeilen.</translation>
    </message>
    <message>
        <source>With --download: the sound only.</source>
        <translation>Mit --download: nur den Ton.</translation>
    </message>
    <message>
        <source>With --download: subtitles in these languages (such as en,de, or all), as .srt files.</source>
        <translation>Mit --download: Untertitel in diesen Sprachen (etwa en,de oder all) als .srt-Dateien.</translation>
    </message>
    <message>
        <source>With --download: of a list of videos only the first.</source>
        <translation>Mit --download: von einer Liste von Videos nur das erste.</translation>
    </message>
    <message>
        <source>--quality takes best, 2160, 1080, 720, 480 or 360.</source>
        <translation>--quality nimmt best, 2160, 1080, 720, 480 oder 360.</translation>
    </message>
    <message>
        <source>vornik: --download needs at least one address.</source>
        <translation>vornik: --download braucht mindestens eine Adresse.</translation>
    </message>
    <message>
        <source>downloaded: %1</source>
        <translation>heruntergeladen: %1</translation>
    </message>
    <message>
        <source>vornik: --jobs takes a number from 1 to 64.</source>
        <translation>vornik: --jobs nimmt eine Zahl von 1 bis 64.</translation>
    </message>
    <message>
        <source>With --convert or --download: how many files are converted or downloaded at once (the numbers set in Preferences by default).</source>
        <translation>Mit --convert oder --download: wie viele Dateien gleichzeitig umgewandelt oder heruntergeladen werden (vorgegeben: die Zahlen aus den Einstellungen).</translation>
    </message>
    <message>
        <source>running</source>
        <translation>läuft</translation>
    </message>
    <message>
        <source>Gets the current yt-dlp with its JavaScript runtime (Deno) into Vornik&apos;s data folder, or updates it, through pip (PIP_INDEX_URL and pip.conf are honoured); the one in use stays until the new one answers. Exit status 0 when it is ready, 1 when it failed, 2 for a usage error.</source>
        <translation>Holt das aktuelle yt-dlp mit seiner JavaScript-Laufzeit (Deno) über pip in Vorniks Datenordner oder aktualisiert es (PIP_INDEX_URL und pip.conf gelten); das verwendete bleibt, bis das neue antwortet. Rückgabewert 0, wenn es bereit ist, 1, wenn es fehlschlug, 2 bei falscher Verwendung.</translation>
    </message>
    <message>
        <source>yt-dlp: none that can be used (%1)</source>
        <translation>yt-dlp: keines, das verwendet werden kann (%1)</translation>
    </message>
    <message>
        <source>JavaScript runtime: none; YouTube needs one (vornik --update-yt-dlp)</source>
        <translation>JavaScript-Laufzeit: keine; YouTube braucht eine (vornik --update-yt-dlp)</translation>
    </message>
    <message>
        <source>JavaScript runtime: %1 (%2)</source>
        <translation>JavaScript-Laufzeit: %1 (%2)</translation>
    </message>
    <message>
        <source>vornik: --update-yt-dlp takes nothing else.</source>
        <translation>vornik: --update-yt-dlp nimmt nichts weiter.</translation>
    </message>
    <message>
        <source>With --convert or --download: a file of the same name is replaced. Without it the new file gets a free name, such as &quot;voice (2).m4a&quot;.</source>
        <translation>Mit --convert oder --download: Eine Datei gleichen Namens wird ersetzt. Ohne die Option bekommt die neue Datei einen freien Namen, etwa &quot;voice (2).m4a&quot;.</translation>
    </message>
    <message>
        <source>vornik: %1: not a file that can be converted.</source>
        <translation>vornik: %1: keine Datei, die umgewandelt werden kann.</translation>
    </message>
    <message>
        <source>With --convert: only the part from T on (seconds or [H:]MM:SS). A copy format starts at the keyframe before T; the others exactly at T.</source>
        <translation>Mit --convert: nur der Teil ab T (Sekunden oder [H:]MM:SS). Ein Kopierformat beginnt beim Schlüsselbild vor T, die anderen genau bei T.</translation>
    </message>
    <message>
        <source>With --convert: only the part up to T.</source>
        <translation>Mit --convert: nur der Teil bis T.</translation>
    </message>
    <message>
        <source>With --convert and a video format of today: each file fits in SIZE (such as 25M, 8MB, 1.5G or 700K; 1 MB = 1,000,000 bytes), encoded in two passes, made smaller in height where the rate is too low.</source>
        <translation>Mit --convert und einem heutigen Videoformat: Jede Datei passt in SIZE (etwa 25M, 8MB, 1.5G oder 700K; 1 MB = 1.000.000 Bytes), in zwei Durchgängen kodiert und in der Höhe verkleinert, wo die Rate zu niedrig ist.</translation>
    </message>
    <message>
        <source>With --convert: even loudness (EBU R128) at LUFS: -14, -16, -18 or -23; the true peak stays at most -1.5 dBTP.</source>
        <translation>Mit --convert: gleiche Lautheit (EBU R128) bei LUFS: -14, -16, -18 oder -23; die echte Spitze bleibt höchstens bei -1,5 dBTP.</translation>
    </message>
    <message>
        <source>With --convert and a folder: each file&apos;s folder under the given folder is made again under the output folder (&quot;Music/Album 1/01.wav&quot; becomes &quot;OUT/Album 1/01.mp3&quot;). A folder given is always walked, its subfolders too.</source>
        <translation>Mit --convert und einem Ordner: Der Ordner jeder Datei unter dem angegebenen Ordner wird unter dem Ausgabeordner neu angelegt („Musik/Album 1/01.wav“ wird „OUT/Album 1/01.mp3“). Ein angegebener Ordner wird immer durchlaufen, seine Unterordner auch.</translation>
    </message>
    <message>
        <source>--start takes seconds or [H:]MM:SS, such as 90 or 1:30.</source>
        <translation>--start nimmt Sekunden oder [H:]MM:SS, etwa 90 oder 1:30.</translation>
    </message>
    <message>
        <source>--end takes seconds or [H:]MM:SS, such as 90 or 1:30.</source>
        <translation>--end nimmt Sekunden oder [H:]MM:SS, etwa 90 oder 1:30.</translation>
    </message>
    <message>
        <source>--end must come after --start.</source>
        <translation>--end muss nach --start kommen.</translation>
    </message>
    <message>
        <source>--target-size takes a size such as 25M, 8MB, 1.5G or 700K (1 MB = 1,000,000 bytes), at least 10K.</source>
        <translation>--target-size nimmt eine Größe wie 25M, 8MB, 1.5G oder 700K (1 MB = 1.000.000 Bytes), mindestens 10K.</translation>
    </message>
    <message>
        <source>--target-size needs a video format of today, such as &quot;MP4 H.264 + AAC (every player)&quot;.</source>
        <translation>--target-size braucht ein heutiges Videoformat, etwa „MP4 H.264 + AAC (every player)“.</translation>
    </message>
    <message>
        <source>--loudness takes -14, -16, -18 or -23 (LUFS).</source>
        <translation>--loudness nimmt -14, -16, -18 oder -23 (LUFS).</translation>
    </message>
    <message>
        <source>With --convert: prints, for each file, how large the converted file will be and how long its conversion takes (&quot;≈ 42 MB, ≈ 1:10&quot;), from three short samples, without converting.</source>
        <translation>Mit --convert: gibt für jede Datei aus, wie groß die umgewandelte Datei wird und wie lange die Umwandlung dauert („≈ 42 MB, ≈ 1:10“), aus drei kurzen Proben, ohne umzuwandeln.</translation>
    </message>
    <message>
        <source>vornik: %1: no estimate (the file cannot be read in this format).</source>
        <translation>vornik: %1: keine Schätzung (die Datei kann in diesem Format nicht gelesen werden).</translation>
    </message>
    <message>
        <source>With --download: how many pieces of a video sent in pieces (HLS, DASH) are fetched at once, 1 to 16 (4 by default).</source>
        <translation>Mit --download: wie viele Stücke eines in Stücken gesendeten Videos (HLS, DASH) zugleich geholt werden, 1 bis 16 (4 als Vorgabe).</translation>
    </message>
    <message>
        <source>With --download: the sound in this language where a video offers several (a code such as de or pt-BR), &quot;original&quot;, or &quot;all&quot; for every sound track in one file, each tagged with its language.</source>
        <translation>Mit --download: der Ton in dieser Sprache, wo ein Video mehrere bietet (ein Kürzel wie de oder pt-BR), &quot;original&quot;, oder &quot;all&quot; für alle Tonspuren in einer Datei, jede mit ihrer Sprache gekennzeichnet.</translation>
    </message>
    <message>
        <source>With --download: a video with chapters ends as one file per chapter, &quot;01 - Title.ext&quot;, in a folder named after the video; with --convert each piece is converted.</source>
        <translation>Mit --download: ein Video mit Kapiteln wird zu einer Datei je Kapitel, &quot;01 - Titel.ext&quot;, in einem Ordner mit dem Namen des Videos; mit --convert wird jedes Stück umgewandelt.</translation>
    </message>
    <message>
        <source>With --convert or --download: after a run that was not interrupted, suspend or poweroff the machine (after a 60-second countdown that Ctrl+C cancels), or quit (the default: nothing more).</source>
        <translation>Mit --convert oder --download: nach einem Lauf, der nicht abgebrochen wurde, den Rechner mit suspend in den Ruhezustand versetzen oder mit poweroff ausschalten (nach einem Countdown von 60 Sekunden, den Strg+C abbricht), oder quit (die Vorgabe: nichts weiter).</translation>
    </message>
    <message>
        <source>Media files to add to the conversion list, and addresses (http, https) to add to the download list; with a Vornik running, they go to its window.</source>
        <translation>Mediendateien für die Umwandlungsliste und Adressen (http, https) für die Downloadliste; läuft Vornik schon, gehen sie an sein Fenster.</translation>
    </message>
    <message>
        <source>vornik: --fragments takes a number from 1 to %1.</source>
        <translation>vornik: --fragments nimmt eine Zahl von 1 bis %1.</translation>
    </message>
    <message>
        <source>vornik: --audio-language takes a language code (such as de or pt-BR), all or original.</source>
        <translation>vornik: --audio-language nimmt ein Sprachkürzel (wie de oder pt-BR), all oder original.</translation>
    </message>
    <message>
        <source>vornik: --when-done takes quit, suspend or poweroff.</source>
        <translation>vornik: --when-done nimmt quit, suspend oder poweroff.</translation>
    </message>
    <message>
        <source>vornik: suspending in %1 s; Ctrl+C cancels.</source>
        <translation>vornik: Ruhezustand in %1 s; Strg+C bricht ab.</translation>
    </message>
    <message>
        <source>vornik: powering off in %1 s; Ctrl+C cancels.</source>
        <translation>vornik: Ausschalten in %1 s; Strg+C bricht ab.</translation>
    </message>
    <message>
        <source>vornik: not suspending: the run did not succeed (exit status 1).</source>
        <translation>vornik: kein Ruhezustand: der Lauf ist nicht gelungen (Exit-Status 1).</translation>
    </message>
    <message>
        <source>vornik: not powering off: the run did not succeed (exit status 1).</source>
        <translation>vornik: kein Ausschalten: der Lauf ist nicht gelungen (Exit-Status 1).</translation>
    </message>
    <message>
        <source>vornik: suspend cancelled.</source>
        <translation>vornik: Ruhezustand abgebrochen.</translation>
    </message>
    <message>
        <source>vornik: power-off cancelled.</source>
        <translation>vornik: Ausschalten abgebrochen.</translation>
    </message>
    <message>
        <source>With --convert and a format of today: every stream is encoded, even one that already fits the format (by default such a stream is copied, with no quality lost).</source>
        <translation>Mit --convert und einem heutigen Format: jeder Strom wird kodiert, auch einer, der schon zum Format passt (sonst wird ein solcher Strom ohne Qualitätsverlust kopiert).</translation>
    </message>
    <message>
        <source>converted: %1 (%2)</source>
        <translation>umgewandelt: %1 (%2)</translation>
    </message>
    <message>
        <source>With --download: download also what History shows was downloaded before (by default such an address is skipped and said).</source>
        <translation>Mit --download: auch herunterladen, was laut Verlauf schon heruntergeladen wurde (sonst wird eine solche Adresse übersprungen und genannt).</translation>
    </message>
    <message>
        <source>skipped: %1 (%2)</source>
        <translation>übersprungen: %1 (%2)</translation>
    </message>
    <message>
        <source>With --convert: each source goes to the trash once its new file is checked and lasts as long (within a second); otherwise it is kept, and the &quot;converted:&quot; line says why.</source>
        <translation>Mit --convert: jede Quelle kommt in den Papierkorb, sobald ihre neue Datei geprüft ist und genauso lange dauert (auf eine Sekunde); sonst bleibt sie, und die Zeile „converted:“ sagt, warum.</translation>
    </message>
    <message>
        <source>With --convert: watch FOLDER and its subfolders until Ctrl+C; each new media file is converted once it has stopped growing, its subfolder made again under the output folder.</source>
        <translation>Mit --convert: ORDNER und seine Unterordner bis Strg+C beobachten; jede neue Mediendatei wird umgewandelt, sobald sie nicht mehr wächst, ihr Unterordner im Ausgabeordner neu angelegt.</translation>
    </message>
    <message>
        <source>With --watch: convert the files already in the folder as well (by default they are left alone).</source>
        <translation>Mit --watch: auch die Dateien umwandeln, die schon im Ordner liegen (sonst bleiben sie unberührt).</translation>
    </message>
    <message>
        <source>vornik: --watch FOLDER goes with --convert FORMAT.</source>
        <translation>vornik: --watch ORDNER gehört zu --convert FORMAT.</translation>
    </message>
    <message>
        <source>vornik: %1: not a folder that can be watched.</source>
        <translation>vornik: %1: kein Ordner, der sich beobachten lässt.</translation>
    </message>
    <message>
        <source>vornik: watching %1 (Ctrl+C ends).</source>
        <translation>vornik: %1 wird beobachtet (Strg+C beendet).</translation>
    </message>
    <message>
        <source>vornik: watching ended.</source>
        <translation>vornik: Beobachten beendet.</translation>
    </message>
    <message>
        <source>vornik: %1 could not be checked: %2</source>
        <translation>vornik: %1 konnte nicht geprüft werden: %2</translation>
    </message>
    <message>
        <source>following %1: %2 videos there now, marked as seen; from now on only new ones are fetched (--everything fetches them too)</source>
        <translation>%1 wird gefolgt: jetzt %2 Videos dort, als gesehen vermerkt; ab jetzt werden nur neue geholt (--everything holt sie auch)</translation>
    </message>
    <message>
        <source>checked %1: %2 new</source>
        <translation>%1 geprüft: %2 neu</translation>
    </message>
    <message>
        <source>Follow the channels or lists ADDRESS... with the download choices, output folder and --convert format given, and check them at once: the first check marks what is there as seen, later checks fetch what is new.</source>
        <translation>Den Kanälen oder Listen ADRESSE... folgen, mit den angegebenen Download-Einstellungen, dem Ausgabeordner und dem --convert-Format, und sie sofort prüfen: Die erste Prüfung vermerkt, was dort ist, als gesehen; spätere Prüfungen holen, was neu ist.</translation>
    </message>
    <message>
        <source>With --follow: the first check fetches what the list holds already, too.</source>
        <translation>Mit --follow: Die erste Prüfung holt auch, was die Liste schon enthält.</translation>
    </message>
    <message>
        <source>Check every followed channel or list and download what is new, each into its own folder and format (for a timer or cron); exit status 1 when a check or a download failed.</source>
        <translation>Jeden gefolgten Kanal und jede gefolgte Liste prüfen und herunterladen, was neu ist, jeweils in den eigenen Ordner und das eigene Format (für einen Timer oder cron); Exit-Status 1, wenn eine Prüfung oder ein Download fehlschlug.</translation>
    </message>
    <message>
        <source>vornik: --follow and --check-followed go one at a time.</source>
        <translation>vornik: --follow und --check-followed gehen nur einzeln.</translation>
    </message>
    <message>
        <source>vornik: --check-followed takes no address; --follow ADDRESS adds one.</source>
        <translation>vornik: --check-followed nimmt keine Adresse; --follow ADRESSE fügt eine hinzu.</translation>
    </message>
    <message>
        <source>vornik: --follow needs at least one address.</source>
        <translation>vornik: --follow braucht mindestens eine Adresse.</translation>
    </message>
    <message>
        <source>vornik: %1 cannot be followed: it is one video, not a channel or a list; --download fetches it</source>
        <translation>vornik: %1 lässt sich nicht folgen: es ist ein einzelnes Video, kein Kanal und keine Liste; --download holt es</translation>
    </message>
</context>
<context>
    <name>marks</name>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Übersprungen</translation>
    </message>
</context>
<context>
    <name>ownformats</name>
    <message>
        <source>copy (as it is)</source>
        <translation>kopieren (unverändert)</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keiner</translation>
    </message>
    <message>
        <source>Give the format a name.</source>
        <translation>Geben Sie dem Format einen Namen.</translation>
    </message>
    <message>
        <source>The name is too long: at most 80 characters.</source>
        <translation>Der Name ist zu lang: höchstens 80 Zeichen.</translation>
    </message>
    <message>
        <source>The name cannot hold line breaks or other control characters.</source>
        <translation>Der Name darf keine Zeilenumbrüche oder anderen Steuerzeichen enthalten.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is already the name of another format.</source>
        <translation>&quot;%1&quot; ist bereits der Name eines anderen Formats.</translation>
    </message>
    <message>
        <source>Choose a container from the list.</source>
        <translation>Wählen Sie einen Container aus der Liste.</translation>
    </message>
    <message>
        <source>Choose a video codec from the list.</source>
        <translation>Wählen Sie einen Video-Codec aus der Liste.</translation>
    </message>
    <message>
        <source>Choose an audio codec from the list.</source>
        <translation>Wählen Sie einen Audio-Codec aus der Liste.</translation>
    </message>
    <message>
        <source>The container %1 holds sound only; choose no video.</source>
        <translation>Der Container %1 nimmt nur Ton auf; wählen Sie kein Video.</translation>
    </message>
    <message>
        <source>The container %1 cannot hold %2 video.</source>
        <translation>Der Container %1 kann kein %2-Video aufnehmen.</translation>
    </message>
    <message>
        <source>The container %1 cannot hold %2 sound.</source>
        <translation>Der Container %1 kann keinen %2-Ton aufnehmen.</translation>
    </message>
    <message>
        <source>A format needs a picture or sound: choose a video or an audio codec.</source>
        <translation>Ein Format braucht Bild oder Ton: Wählen Sie einen Video- oder Audio-Codec.</translation>
    </message>
    <message>
        <source>The quality (CRF) of %1 goes from 1 to %2; lower is better.</source>
        <translation>Die Qualität (CRF) von %1 reicht von 1 bis %2; kleiner ist besser.</translation>
    </message>
    <message>
        <source>A quality is given only where the video is encoded.</source>
        <translation>Eine Qualität wird nur angegeben, wo das Video kodiert wird.</translation>
    </message>
    <message>
        <source>The video bitrate goes from 50 to 200000 kbit/s.</source>
        <translation>Die Video-Bitrate reicht von 50 bis 200000 kbit/s.</translation>
    </message>
    <message>
        <source>A video bitrate is given only where the video is encoded.</source>
        <translation>Eine Video-Bitrate wird nur angegeben, wo das Video kodiert wird.</translation>
    </message>
    <message>
        <source>Give a quality or a bitrate, not both.</source>
        <translation>Geben Sie eine Qualität oder eine Bitrate an, nicht beides.</translation>
    </message>
    <message>
        <source>The height limit goes from 16 to 8640 lines.</source>
        <translation>Die Höhengrenze reicht von 16 bis 8640 Zeilen.</translation>
    </message>
    <message>
        <source>A height limit is given only where the video is encoded.</source>
        <translation>Eine Höhengrenze wird nur angegeben, wo das Video kodiert wird.</translation>
    </message>
    <message>
        <source>The frame rate is a number from 1 to 240, such as 25, 29.97 or 30000/1001.</source>
        <translation>Die Bildrate ist eine Zahl von 1 bis 240, etwa 25, 29.97 oder 30000/1001.</translation>
    </message>
    <message>
        <source>A frame rate is given only where the video is encoded.</source>
        <translation>Eine Bildrate wird nur angegeben, wo das Video kodiert wird.</translation>
    </message>
    <message>
        <source>The audio bitrate goes from 8 to 512 kbit/s.</source>
        <translation>Die Audio-Bitrate reicht von 8 bis 512 kbit/s.</translation>
    </message>
    <message>
        <source>An audio bitrate is given only where the sound is encoded with loss.</source>
        <translation>Eine Audio-Bitrate wird nur angegeben, wo der Ton verlustbehaftet kodiert wird.</translation>
    </message>
    <message>
        <source>%1 takes 1 to %2 channels.</source>
        <translation>%1 nimmt 1 bis %2 Kanäle.</translation>
    </message>
    <message>
        <source>Channels are given only where the sound is encoded.</source>
        <translation>Kanäle werden nur angegeben, wo der Ton kodiert wird.</translation>
    </message>
    <message>
        <source>it is not a file of output formats (%1)</source>
        <translation>sie ist keine Datei mit Ausgabeformaten (%1)</translation>
    </message>
    <message>
        <source>it is not a file of output formats</source>
        <translation>sie ist keine Datei mit Ausgabeformaten</translation>
    </message>
    <message>
        <source>it was written by a newer Vornik (version %1 of the file)</source>
        <translation>sie wurde von einem neueren Vornik geschrieben (Version %1 der Datei)</translation>
    </message>
    <message>
        <source>it has no version</source>
        <translation>sie hat keine Version</translation>
    </message>
    <message>
        <source>the format &quot;%1&quot; is not valid: %2</source>
        <translation>das Format &quot;%1&quot; ist ungültig: %2</translation>
    </message>
    <message>
        <source>it is too large</source>
        <translation>sie ist zu groß</translation>
    </message>
    <message>
        <source>Your own output formats could not be read (%1).</source>
        <translation>Ihre eigenen Ausgabeformate konnten nicht gelesen werden (%1).</translation>
    </message>
    <message>
        <source>Your own output formats could not be read (%1). The file was set aside as %2.</source>
        <translation>Ihre eigenen Ausgabeformate konnten nicht gelesen werden (%1). Die Datei wurde als %2 beiseitegelegt.</translation>
    </message>
    <message>
        <source>Your own output formats could not be saved: %1</source>
        <translation>Ihre eigenen Ausgabeformate konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>The file holds %1 output formats; only the first %2 were read.</source>
        <translation>Die Datei enthält %1 Ausgabeformate; nur die ersten %2 wurden gelesen.</translation>
    </message>
    <message>
        <source>A size goes from 1 to 100000 MB.</source>
        <translation>Eine Größe reicht von 1 bis 100000 MB.</translation>
    </message>
    <message>
        <source>A size to fit in is given only where the video is encoded.</source>
        <translation>Eine Größe wird nur angegeben, wo das Video kodiert wird.</translation>
    </message>
    <message>
        <source>Give a size, a quality or a bitrate, one of them.</source>
        <translation>Geben Sie eine Größe, eine Qualität oder eine Bitrate an, nur eines davon.</translation>
    </message>
    <message>
        <source>Even loudness needs the sound to be encoded.</source>
        <translation>Gleiche Lautheit braucht einen kodierten Ton.</translation>
    </message>
</context>
<context>
    <name>presets</name>
    <message>
        <source>MP3 of today: the best quality MP3 gives (variable bitrate, about 245 kbit/s), at about twice the size of &quot;MP3 Sound (MP3)&quot;.</source>
        <translation>MP3 von heute: die beste Qualität, die MP3 bietet (variable Bitrate, etwa 245 kbit/s), etwa doppelt so groß wie „MP3 Sound (MP3)“.</translation>
    </message>
    <message>
        <source>MP3 of 2008 players: 128 kbit/s at 44.1 kHz, stereo; smaller, with audible loss. For today&apos;s use, &quot;MP3 V0 (high-quality sound)&quot;.</source>
        <translation>MP3 für Player von 2008: 128 kbit/s bei 44,1 kHz, Stereo; kleiner, mit hörbarem Verlust. Für heute: „MP3 V0 (high-quality sound)“.</translation>
    </message>
    <message>
        <source>A format of 2008 for the device it names: %1 files.</source>
        <translation>Ein Format von 2008 für das genannte Gerät: %1-Dateien.</translation>
    </message>
</context>
<context>
    <name>reasons</name>
    <message>
        <source>the disk of the output folder %1 is full</source>
        <translation>der Datenträger des Ausgabeordners %1 ist voll</translation>
    </message>
    <message>
        <source>the output folder %1 cannot be written</source>
        <translation>in den Ausgabeordner %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>the file is damaged or incomplete (no index)</source>
        <translation>die Datei ist beschädigt oder unvollständig (kein Index)</translation>
    </message>
    <message>
        <source>not a video or sound file</source>
        <translation>keine Video- oder Tondatei</translation>
    </message>
    <message>
        <source>the file is damaged or incomplete</source>
        <translation>die Datei ist beschädigt oder unvollständig</translation>
    </message>
    <message>
        <source>the file has no picture or sound this format needs</source>
        <translation>die Datei hat kein Bild und keinen Ton, die dieses Format braucht</translation>
    </message>
    <message>
        <source>the file cannot be found</source>
        <translation>die Datei ist nicht zu finden</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>the part asked starts at %1, after the end of the file (%2)</source>
        <translation>der gewünschte Teil beginnt bei %1, nach dem Ende der Datei (%2)</translation>
    </message>
    <message>
        <source>the converted file lasts %1, not the %2 asked</source>
        <translation>die umgewandelte Datei dauert %1, nicht die gewünschten %2</translation>
    </message>
    <message>
        <source>the converted file came out empty</source>
        <translation>die umgewandelte Datei ist leer</translation>
    </message>
    <message>
        <source>the converted file came out without sound or picture</source>
        <translation>die umgewandelte Datei hat weder Ton noch Bild</translation>
    </message>
    <message>
        <source>video copied</source>
        <translation>Bild kopiert</translation>
    </message>
    <message>
        <source>sound copied</source>
        <translation>Ton kopiert</translation>
    </message>
    <message>
        <source>its codec is %1</source>
        <translation>sein Codec ist %1</translation>
    </message>
    <message>
        <source>its profile %1 does not fit the format</source>
        <translation>sein Profil %1 passt nicht zum Format</translation>
    </message>
    <message>
        <source>its level %1 is above the format&apos;s</source>
        <translation>sein Level %1 liegt über dem des Formats</translation>
    </message>
    <message>
        <source>its pixel format %1 does not fit the format</source>
        <translation>sein Pixelformat %1 passt nicht zum Format</translation>
    </message>
    <message>
        <source>its size %1 is above the format&apos;s</source>
        <translation>seine Größe %1 liegt über der des Formats</translation>
    </message>
    <message>
        <source>%1 frames a second is above the format&apos;s 60</source>
        <translation>%1 Bilder je Sekunde liegen über den 60 des Formats</translation>
    </message>
    <message>
        <source>its %1 lines are above the format&apos;s height</source>
        <translation>seine %1 Zeilen liegen über der Höhe des Formats</translation>
    </message>
    <message>
        <source>its sample rate %1 Hz does not fit the format</source>
        <translation>seine Abtastrate %1 Hz passt nicht zum Format</translation>
    </message>
    <message>
        <source>its %1 channels do not fit the format</source>
        <translation>seine %1 Kanäle passen nicht zum Format</translation>
    </message>
    <message>
        <source>a part was asked</source>
        <translation>ein Teil war gewünscht</translation>
    </message>
    <message>
        <source>a size to fit was asked</source>
        <translation>eine Zielgröße war gewünscht</translation>
    </message>
    <message>
        <source>even loudness was asked</source>
        <translation>gleiche Lautheit war gewünscht</translation>
    </message>
    <message>
        <source>the format sets its own rate</source>
        <translation>das Format setzt eine eigene Rate</translation>
    </message>
    <message>
        <source>the copy did not come out right</source>
        <translation>die Kopie ist nicht richtig gelungen</translation>
    </message>
    <message>
        <source>the source could not be read</source>
        <translation>die Quelle konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>video encoded</source>
        <translation>Bild kodiert</translation>
    </message>
    <message>
        <source>sound encoded</source>
        <translation>Ton kodiert</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>the sound of this file is damaged in places: what could be read was converted</source>
        <translation>der Ton dieser Datei ist stellenweise beschädigt: umgewandelt wurde, was sich lesen ließ</translation>
    </message>
    <message>
        <source>the picture of this file is damaged in places: what could be read was converted</source>
        <translation>das Bild dieser Datei ist stellenweise beschädigt: umgewandelt wurde, was sich lesen ließ</translation>
    </message>
    <message>
        <source>this file is damaged in places: what could be read was converted</source>
        <translation>diese Datei ist stellenweise beschädigt: umgewandelt wurde, was sich lesen ließ</translation>
    </message>
    <message>
        <source>the converted file lasts %1, the file itself %2</source>
        <translation>die umgewandelte Datei dauert %1, die Datei selbst %2</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keins</translation>
    </message>
    <message>
        <source>this format cannot take what the file holds: its picture (%1) or its sound (%2)</source>
        <translation>dieses Format kann nicht aufnehmen, was die Datei enthält: ihr Bild (%1) oder ihren Ton (%2)</translation>
    </message>
</context>
</TS>
