<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>Quolmir</name>
    <message>
        <source>About Quolmir</source>
        <translation>À propos de Quolmir</translation>
    </message>
    <message>
        <source>&lt;a href="home"&gt;Quolmir home page&lt;/a&gt;</source>
        <translation>&lt;a href="home"&gt;Site de Quolmir&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Opens the home page in your web browser</source>
        <translation>Ouvre le site dans votre navigateur</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>&amp;Add Pictures</source>
        <translation>Ajouter des &amp;images</translation>
    </message>
    <message>
        <source>Add &amp;Folder</source>
        <translation>Ajouter un &amp;dossier</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>É&amp;dition</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Retirer</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Vider</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Mode</translation>
    </message>
    <message>
        <source>&amp;Wizard Mode</source>
        <translation>Mode &amp;assistant</translation>
    </message>
    <message>
        <source>&amp;Pro Mode</source>
        <translation>Mode &amp;pro</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>&amp;Online Help</source>
        <translation>&amp;Aide en ligne</translation>
    </message>
    <message>
        <source>&amp;Home Page</source>
        <translation>&amp;Site web</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>No program on this computer could open %1</source>
        <translation>Aucun programme de cet ordinateur n'a pu ouvrir %1</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Current state</source>
        <translation>État actuel</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Fichier %1 sur %2</translation>
    </message>
    <message>
        <source>   ID </source>
        <translation>   N° </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>   ID</source>
        <translation>   N°</translation>
    </message>
    <message>
        <source>Width*Height</source>
        <translation>Largeur*Hauteur</translation>
    </message>
    <message>
        <source>Size (KB)</source>
        <translation>Taille (Ko)</translation>
    </message>
    <message>
        <source>All Image Files (*.bmp *.gif *.jpg *.jpeg *.png *.tif *.wmf *.emf *.tiff *.heic *.heif *.hif *.avif *.webp *.jxl);;Windows BMP Files (*.bmp);;TIFF files (*.tif);;JPEG Files (*.jpg);;PNG Files (*.png);;WMF Files (*.wmf);;EMF Files (*.emf);;Compuserve GIF Files (*.gif);;HEIC/HEIF Files (*.heic *.heif *.hif);;AVIF Files (*.avif);;WebP Files (*.webp);;JPEG XL Files (*.jxl)</source>
        <translation>Toutes les images (*.bmp *.gif *.jpg *.jpeg *.png *.tif *.wmf *.emf *.tiff *.heic *.heif *.hif *.avif *.webp *.jxl);;Fichiers BMP Windows (*.bmp);;Fichiers TIFF (*.tif);;Fichiers JPEG (*.jpg);;Fichiers PNG (*.png);;Fichiers WMF (*.wmf);;Fichiers EMF (*.emf);;Fichiers GIF CompuServe (*.gif);;Fichiers HEIC/HEIF (*.heic *.heif *.hif);;Fichiers AVIF (*.avif);;Fichiers WebP (*.webp);;Fichiers JPEG XL (*.jxl)</translation>
    </message>
    <message>
        <source>Adding pictures</source>
        <translation>Ajout des images</translation>
    </message>
    <message numerus="yes">
        <source>%n of the folder's pictures were added before the wait was cancelled; the rest of the folder was left out.</source>
        <translation><numerusform>%n image du dossier a été ajoutée avant l'annulation de l'attente ; le reste du dossier a été laissé de côté.</numerusform><numerusform>%n images du dossier ont été ajoutées avant l'annulation de l'attente ; le reste du dossier a été laissé de côté.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n pictures or folders were left out: their names are not valid UTF-8, which Quolmir cannot keep. Rename them, then add them again.</source>
        <translation><numerusform>%n image ou dossier a été laissé de côté : son nom n'est pas en UTF-8 valide, et Quolmir ne peut pas garder un tel nom. Renommez-le, puis ajoutez-le de nouveau.</numerusform><numerusform>%n images ou dossiers ont été laissés de côté : leurs noms ne sont pas en UTF-8 valide, et Quolmir ne peut pas garder de tels noms. Renommez-les, puis ajoutez-les de nouveau.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n folders could not be read (their permissions, or paths longer than the system allows); the pictures in them were left out.</source>
        <translation><numerusform>%n dossier n'a pas pu être lu (ses droits d'accès, ou des chemins plus longs que le système ne le permet) ; les images qu'il contient ont été laissées de côté.</numerusform><numerusform>%n dossiers n'ont pas pu être lus (leurs droits d'accès, ou des chemins plus longs que le système ne le permet) ; les images qu'ils contiennent ont été laissées de côté.</numerusform></translation>
    </message>
    <message>
        <source>Do you want to remove all items in the list?</source>
        <translation>Voulez-vous retirer tous les éléments de la liste ?</translation>
    </message>
    <message>
        <source>Please confirm</source>
        <translation>Veuillez confirmer</translation>
    </message>
    <message>
        <source>Please select a output folder</source>
        <translation>Veuillez choisir un dossier de sortie</translation>
    </message>
    <message>
        <source>      Saving File List......</source>
        <translation>      Enregistrement de la liste......</translation>
    </message>
    <message>
        <source>Best Match Both</source>
        <translation>Meilleur ajustement</translation>
    </message>
    <message>
        <source>Exact Match Both</source>
        <translation>Les deux exactes</translation>
    </message>
    <message>
        <source>Exact Match Width</source>
        <translation>Largeur exacte</translation>
    </message>
    <message>
        <source>Exact Match Height</source>
        <translation>Hauteur exacte</translation>
    </message>
    <message>
        <source>Width and Height both less than and most close to value you input. Keep ratio</source>
        <translation>Largeur et hauteur au plus égales aux valeurs saisies et aussi proches que possible. Proportions gardées</translation>
    </message>
    <message>
        <source>Width and Height both exactly equal the value you input.Not Keep Ratio</source>
        <translation>Largeur et hauteur exactement égales aux valeurs saisies. Proportions non gardées</translation>
    </message>
    <message>
        <source>Make Width exactly equal you input.Scale Height Down/up</source>
        <translation>Largeur exactement égale à la valeur saisie. Hauteur mise à l'échelle</translation>
    </message>
    <message>
        <source>Make Height exactly equal you input.Scale Width Down/up</source>
        <translation>Hauteur exactement égale à la valeur saisie. Largeur mise à l'échelle</translation>
    </message>
    <message>
        <source>Compress Setting</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>Compress By &amp;level</source>
        <translation>&amp;Compresser par niveau</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Niveau</translation>
    </message>
    <message>
        <source>Forma&amp;t:</source>
        <translation>Forma&amp;t :</translation>
    </message>
    <message>
        <source>Output format</source>
        <translation>Format de sortie</translation>
    </message>
    <message>
        <source>The file format the pictures are written in</source>
        <translation>Le format de fichier dans lequel les images sont écrites</translation>
    </message>
    <message>
        <source>Effort:</source>
        <translation>Effort :</translation>
    </message>
    <message>
        <source>Effort</source>
        <translation>Effort</translation>
    </message>
    <message>
        <source>How hard the encoder works for a smaller file; JPEG has one way to write</source>
        <translation>L'effort de l'encodeur pour un fichier plus petit ; JPEG s'écrit toujours de la même façon</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Plus rapide</translation>
    </message>
    <message>
        <source>Writes quickly; the files are a little bigger</source>
        <translation>Écrit vite ; les fichiers sont un peu plus gros</translation>
    </message>
    <message>
        <source>Smaller</source>
        <translation>Plus petit</translation>
    </message>
    <message>
        <source>Takes longer for files a few percent smaller</source>
        <translation>Prend plus de temps pour des fichiers plus petits de quelques pour cent</translation>
    </message>
    <message>
        <source>Make  picture file si&amp;ze less than</source>
        <translation>&amp;Taille de fichier inférieure à</translation>
    </message>
    <message>
        <source>File size in KB</source>
        <translation>Taille du fichier en Ko</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>Ko</translation>
    </message>
    <message>
        <source>Select Image to Preview</source>
        <translation>Choisissez une image à prévisualiser</translation>
    </message>
    <message>
        <source>No output: </source>
        <translation>Pas de sortie : </translation>
    </message>
    <message>
        <source>Sorry, percent must between  1 and 100.</source>
        <translation>Le pourcentage doit être compris entre 1 et 100.</translation>
    </message>
    <message>
        <source>Sorry,Level must between 0 and 100</source>
        <translation>Le niveau doit être compris entre 0 et 100.</translation>
    </message>
    <message>
        <source>Please select an item and try again.</source>
        <translation>Veuillez choisir un élément et réessayer.</translation>
    </message>
    <message>
        <source>Sorry, you are already in pro mode</source>
        <translation>Vous êtes déjà en mode pro.</translation>
    </message>
    <message>
        <source>Select Resize Width Height Match Mode</source>
        <translation>Comment la largeur et la hauteur sont respectées</translation>
    </message>
    <message>
        <source>Resize Setting</source>
        <translation>Redimensionnement</translation>
    </message>
    <message>
        <source>Resize to &amp;percent</source>
        <translation>En po&amp;urcentage</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Pourcentage</translation>
    </message>
    <message>
        <source>Resize to &amp;value</source>
        <translation>Aux dime&amp;nsions</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Match Mode:</source>
        <translation>Ajustement :</translation>
    </message>
    <message>
        <source>Sorry,Cannot create config file folder.</source>
        <translation>Impossible de créer le dossier des réglages.</translation>
    </message>
    <message>
        <source>Sorry,Cannot create output file folder.</source>
        <translation>Impossible de créer le dossier de sortie.</translation>
    </message>
    <message>
        <source>Can't write file </source>
        <translation>Impossible d'écrire le fichier </translation>
    </message>
    <message>
        <source>Can't open file list path</source>
        <translation>Impossible d'ouvrir la liste des fichiers</translation>
    </message>
    <message>
        <source>Can not open file %1 for read
</source>
        <translation>Impossible de lire le fichier %1
</translation>
    </message>
    <message>
        <source>Step 3 of 3, Compress Options</source>
        <translation>Étape 3 sur 3, compression</translation>
    </message>
    <message>
        <source>Small size</source>
        <translation>Petite taille</translation>
    </message>
    <message>
        <source>High quality</source>
        <translation>Haute qualité</translation>
    </message>
    <message>
        <source>KB(Kilobyte)</source>
        <translation>Ko (kilooctets)</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Précédent</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Suivant</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>Démarr&amp;er</translation>
    </message>
    <message>
        <source>Can't find button</source>
        <translation>Bouton introuvable</translation>
    </message>
    <message>
        <source>Sorry, you are already in wizard mode.</source>
        <translation>Vous êtes déjà en mode assistant.</translation>
    </message>
    <message>
        <source>Step 2 of 3, Resize Options</source>
        <translation>Étape 2 sur 3, dimensions</translation>
    </message>
    <message>
        <source>Please Input value between 1 and 100</source>
        <translation>Veuillez saisir une valeur entre 1 et 100</translation>
    </message>
    <message>
        <source>Width must be positive value</source>
        <translation>La largeur doit être positive</translation>
    </message>
    <message>
        <source>Height must be positive value</source>
        <translation>La hauteur doit être positive</translation>
    </message>
    <message>
        <source>Step 1 of 3, Select Files</source>
        <translation>Étape 1 sur 3, choix des fichiers</translation>
    </message>
    <message>
        <source>&amp;Add File</source>
        <translation>Ajouter un fic&amp;hier</translation>
    </message>
    <message>
        <source> Remove &amp;One</source>
        <translation> &amp;Retirer</translation>
    </message>
    <message>
        <source>&amp;Remove All</source>
        <translation>&amp;Tout retirer</translation>
    </message>
    <message>
        <source>Please select some files.</source>
        <translation>Veuillez choisir des fichiers.</translation>
    </message>
    <message>
        <source>Please choose an output folder.</source>
        <translation>Veuillez choisir un dossier de sortie.</translation>
    </message>
    <message>
        <source>the output folder %1 cannot be created</source>
        <translation>le dossier de sortie %1 ne peut pas être créé</translation>
    </message>
    <message>
        <source>the output %1 would overwrite a source picture</source>
        <translation>la sortie %1 écraserait une image source</translation>
    </message>
    <message>
        <source>written as %1, as another picture of the batch has its name</source>
        <translation>écrite sous %1, car une autre image du lot porte ce nom</translation>
    </message>
    <message>
        <source>Written, with a warning</source>
        <translation>Écrite, avec un avertissement</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Ignorée</translation>
    </message>
    <message>
        <source>Up to date</source>
        <translation>À jour</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échec</translation>
    </message>
    <message>
        <source>Batch cancelled</source>
        <translation>Lot annulé</translation>
    </message>
    <message>
        <source>Batch finished</source>
        <translation>Lot terminé</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Reason</source>
        <translation>Raison</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>impossible d'écrire %1 : %2</translation>
    </message>
    <message>
        <source>no output folder was chosen</source>
        <translation>aucun dossier de sortie n'a été choisi</translation>
    </message>
    <message>
        <source>the output %1 would overwrite the source picture</source>
        <translation>la sortie %1 écraserait l'image source</translation>
    </message>
    <message>
        <source>cannot create the output folder %1</source>
        <translation>impossible de créer le dossier de sortie %1</translation>
    </message>
    <message>
        <source>made smaller to %1 x %2 pixels to get under %3 KB</source>
        <translation>réduite à %1 x %2 pixels pour passer sous %3 Ko</translation>
    </message>
    <message>
        <source>none of the formats to choose from can hold this picture</source>
        <translation>aucun des formats proposés ne peut contenir cette image</translation>
    </message>
    <message>
        <source>the automatic format needs a look target or a file size: levels of different formats cannot be compared</source>
        <translation>le format automatique demande un rendu visé ou une taille de fichier : les niveaux de formats différents ne se comparent pas</translation>
    </message>
    <message>
        <source>could not get under %1 KB</source>
        <translation>impossible de descendre sous %1 Ko</translation>
    </message>
    <message>
        <source>larger than the original</source>
        <translation>plus grande que l'original</translation>
    </message>
    <message>
        <source>does not look like the original even at level 100 (score %1 of %2)</source>
        <translation>ne ressemble pas à l’original même au niveau 100 (score %1 sur %2)</translation>
    </message>
    <message>
        <source>The profile names an output format this program does not know: &quot;%1&quot;. The pictures are written as JPEG.</source>
        <translation>Le profil indique un format de sortie que ce programme ne connaît pas : « %1 ». Les images sont écrites en JPEG.</translation>
    </message>
    <message>
        <source>The profile names an encoder effort this program does not know: &quot;%1&quot;. &quot;faster&quot; is used.</source>
        <translation>Le profil indique un effort d’encodage que ce programme ne connaît pas : « %1 ». « faster » est utilisé.</translation>
    </message>
    <message numerus="yes">
        <source>%n pictures written</source>
        <translation><numerusform>%n image écrite</numerusform><numerusform>%n images écrites</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n skipped</source>
        <translation><numerusform>%n ignorée</numerusform><numerusform>%n ignorées</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n failed</source>
        <translation><numerusform>%n en échec</numerusform><numerusform>%n en échec</numerusform></translation>
    </message>
    <message numerus="yes">
        <source> Stopped: %1; %n pictures not done.</source>
        <translation><numerusform> Arrêté : %1 ; %n image non traitée.</numerusform><numerusform> Arrêté : %1 ; %n images non traitées.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source> Cancelled: %n pictures not done.</source>
        <translation><numerusform> Annulé : %n image non traitée.</numerusform><numerusform> Annulé : %n images non traitées.</numerusform></translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 Ko</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 Go</translation>
    </message>
    <message>
        <source>Nothing written, %1.</source>
        <translation>Rien d'écrit, %1.</translation>
    </message>
    <message>
        <source>%1 in, %2 out%3, %4.</source>
        <translation>%1 lus, %2 écrits%3, %4.</translation>
    </message>
    <message numerus="yes">
        <source>%n pictures were made smaller to get under %1 KB.</source>
        <translation><numerusform>%n image a été réduite pour passer sous %1 Ko.</numerusform><numerusform>%n images ont été réduites pour passer sous %1 Ko.</numerusform></translation>
    </message>
    <message>
        <source>Scores: lowest %1, median %2 (how much the pictures look like their originals, out of 100).</source>
        <translation>Scores : le plus bas %1, médian %2 (à quel point les images ressemblent à leurs originaux, sur 100).</translation>
    </message>
    <message numerus="yes">
        <source>%n pictures came out larger than their originals.</source>
        <translation><numerusform>%n image est plus grande que son original.</numerusform><numerusform>%n images sont plus grandes que leurs originaux.</numerusform></translation>
    </message>
    <message numerus="yes">
        <source>%n originals were kept as they were, as a new JPEG would have been bigger.</source>
        <translation><numerusform>%n original a été gardé tel quel, car un nouveau JPEG aurait été plus gros.</numerusform><numerusform>%n originaux ont été gardés tels quels, car un nouveau JPEG aurait été plus gros.</numerusform></translation>
    </message>
    <message>
        <source>Level 100 keeps every detail; a level near 80 usually halves the size with no visible change.</source>
        <translation>Le niveau 100 garde chaque détail ; un niveau proche de 80 divise en général la taille par deux sans différence visible.</translation>
    </message>
    <message>
        <source>A level near 80 usually halves the size with no visible change.</source>
        <translation>Un niveau proche de 80 divise en général la taille par deux sans différence visible.</translation>
    </message>
    <message>
        <source>Original File Info</source>
        <translation>Fichiers d'origine</translation>
    </message>
    <message>
        <source>&amp;Add Picture</source>
        <translation>Ajouter une &amp;image</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Output Path</source>
        <translation>Dossier de sortie</translation>
    </message>
    <message>
        <source>B&amp;rowse</source>
        <translation>Parcou&amp;rir</translation>
    </message>
    <message>
        <source>V&amp;iew</source>
        <translation>Affic&amp;her</translation>
    </message>
    <message>
        <source>&amp;Default</source>
        <translation>Par défa&amp;ut</translation>
    </message>
    <message>
        <source>&amp;Open output folder after process completion</source>
        <translation>&amp;Ouvrir le dossier de sortie à la fin</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Final Step, Please Click "Start" to Start Work</source>
        <translation>Dernière étape : cliquez sur « Démarrer » pour commencer</translation>
    </message>
    <message>
        <source>the output %1 is not in the output folder %2</source>
        <translation>la sortie %1 n'est pas dans le dossier de sortie %2</translation>
    </message>
    <message>
        <source>the subfolder "%1" would lead out of the output folder</source>
        <translation>le sous-dossier « %1 » sortirait du dossier de sortie</translation>
    </message>
    <message>
        <source>at %1 x %2 pixels its decoder would hold %3 of memory at once (%4), more than the %5 one picture may use</source>
        <translation>à %1 x %2 pixels, son décodeur occuperait %3 de mémoire à la fois (%4), plus que les %5 permis à une image</translation>
    </message>
    <message>
        <source>the folder name is not valid UTF-8, and Quolmir cannot keep such a name nor read the pictures in it; rename the folder</source>
        <translation>le nom du dossier n'est pas en UTF-8 valide et Quolmir ne peut ni le garder ni lire les images qu'il contient ; renommez le dossier</translation>
    </message>
    <message>
        <source>the file name is not valid UTF-8, and Quolmir cannot keep such a name; rename the file</source>
        <translation>le nom du fichier n'est pas en UTF-8 valide et Quolmir ne peut pas le garder ; renommez le fichier</translation>
    </message>
    <message>
        <source>the file does not exist</source>
        <translation>le fichier n'existe pas</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>cannot open the file: %1</source>
        <translation>impossible d'ouvrir le fichier : %1</translation>
    </message>
    <message>
        <source>not a picture Quolmir can read (BMP, GIF, JPEG, PNG, TIFF, WMF, EMF, HEIC, AVIF, WebP or JPEG XL)</source>
        <translation>pas une image que Quolmir sait lire (BMP, GIF, JPEG, PNG, TIFF, WMF, EMF, HEIC, AVIF, WebP ou JPEG XL)</translation>
    </message>
    <message>
        <source>the header claims %1 x %2 pixels, more than %3 a side or %4 megapixels</source>
        <translation>l'en-tête annonce %1 x %2 pixels, plus de %3 par côté ou de %4 mégapixels</translation>
    </message>
    <message>
        <source>the JPEG data is damaged (%1); parts of the picture may be wrong</source>
        <translation>les données JPEG sont endommagées (%1) ; des parties de l'image peuvent être fausses</translation>
    </message>
    <message>
        <source>cannot decode the %1 picture</source>
        <translation>impossible de décoder l'image %1</translation>
    </message>
    <message>
        <source>cannot encode the JPEG</source>
        <translation>impossible d'encoder le JPEG</translation>
    </message>
    <message>
        <source>cannot encode the JPEG: </source>
        <translation>impossible d'encoder le JPEG : </translation>
    </message>
    <message>
        <source>cannot encode the %1</source>
        <translation>impossible d'encoder l'image %1</translation>
    </message>
    <message>
        <source>cannot encode the %1: %2</source>
        <translation>impossible d'encoder l'image %1 : %2</translation>
    </message>
    <message>
        <source>the %1 encoding ran past the picture's time limit and was stopped</source>
        <translation>l'encodage %1 a dépassé le temps imparti à l'image et a été arrêté</translation>
    </message>
    <message>
        <source>the picture (%1 x %2) is larger than %3 pictures can be (%4 pixels a side)</source>
        <translation>l'image (%1 x %2) est plus grande qu'une image %3 ne peut l'être (%4 pixels de côté)</translation>
    </message>
    <message>
        <source>this system's libvips cannot write %1 pictures</source>
        <translation>la libvips de ce système ne sait pas écrire d'images %1</translation>
    </message>
    <message>
        <source>this system's libheif has no AV1 encoder for AVIF pictures</source>
        <translation>la libheif de ce système n'a pas d'encodeur AV1 pour les images AVIF</translation>
    </message>
    <message>
        <source>this system's libjxl cannot write JPEG XL pictures</source>
        <translation>la libjxl de ce système ne sait pas écrire d'images JPEG XL</translation>
    </message>
    <message>
        <source>libwebpmux cannot assemble the file</source>
        <translation>libwebpmux ne parvient pas à assembler le fichier</translation>
    </message>
    <message>
        <source>libjxl ran out of memory</source>
        <translation>libjxl a manqué de mémoire</translation>
    </message>
    <message>
        <source>libjxl refused the pixels</source>
        <translation>libjxl a refusé les pixels</translation>
    </message>
    <message>
        <source>libjxl does not support these settings</source>
        <translation>libjxl ne prend pas en charge ces réglages</translation>
    </message>
    <message>
        <source>libjxl failed</source>
        <translation>libjxl a échoué</translation>
    </message>
    <message>
        <source>not 8-bit RGB pixels</source>
        <translation>pas des pixels RVB sur 8 bits</translation>
    </message>
    <message>
        <source>libheif has no memory for the picture</source>
        <translation>libheif n'a pas de mémoire pour l'image</translation>
    </message>
    <message>
        <source>the encoding has no picture data</source>
        <translation>l'encodage ne contient pas de données d'image</translation>
    </message>
    <message>
        <source>its whole frame</source>
        <translation>son image entière</translation>
    </message>
    <message>
        <source>the coefficients of a progressive or multi-scan JPEG are held whole</source>
        <translation>les coefficients d'un JPEG progressif sont gardés en entier</translation>
    </message>
    <message>
        <source>an interlaced PNG is held whole</source>
        <translation>un PNG entrelacé est gardé en entier</translation>
    </message>
    <message>
        <source>a TIFF of one strip is held whole</source>
        <translation>un TIFF d'une seule bande est gardé en entier</translation>
    </message>
    <message>
        <source>its strips or tiles are large</source>
        <translation>ses bandes ou tuiles sont grandes</translation>
    </message>
    <message>
        <source>a BMP is held whole</source>
        <translation>un BMP est gardé en entier</translation>
    </message>
    <message>
        <source>its photo details cannot be read: %1</source>
        <translation>ses informations de photo ne peuvent pas être lues : %1</translation>
    </message>
    <message>
        <source>the XMP packet is damaged</source>
        <translation>le paquet XMP est endommagé</translation>
    </message>
    <message>
        <source>the EXIF block is damaged</source>
        <translation>le bloc EXIF est endommagé</translation>
    </message>
    <message>
        <source>the photo details cannot be written: %1</source>
        <translation>les informations de photo ne peuvent pas être écrites : %1</translation>
    </message>
    <message>
        <source>cannot open the file</source>
        <translation>impossible d'ouvrir le fichier</translation>
    </message>
    <message>
        <source>cannot start the %1 decoder (%2): %3</source>
        <translation>impossible de lancer le décodeur %1 (%2) : %3</translation>
    </message>
    <message>
        <source>the %1 picture took longer than %2 seconds to draw</source>
        <translation>le dessin de l'image %1 a pris plus de %2 secondes</translation>
    </message>
    <message>
        <source>the %1 picture took longer than %2 seconds of processor time to draw</source>
        <translation>le dessin de l'image %1 a pris plus de %2 secondes de temps processeur</translation>
    </message>
    <message>
        <source>the %1 decoder crashed on this picture</source>
        <translation>le décodeur %1 a planté sur cette image</translation>
    </message>
    <message>
        <source>EMF+ drawing is not supported</source>
        <translation>les dessins EMF+ ne sont pas pris en charge</translation>
    </message>
    <message>
        <source>the %1 decoder gave an answer that does not fit the question</source>
        <translation>le décodeur %1 a donné une réponse qui ne correspond pas à la question</translation>
    </message>
    <message>
        <source>cannot draw a %1 picture %2 x %3 pixels large</source>
        <translation>impossible de dessiner une image %1 de %2 x %3 pixels</translation>
    </message>
    <message>
        <source>cannot decode the %1 picture: its drawing came out blank</source>
        <translation>impossible de décoder l'image %1 : son dessin est vide</translation>
    </message>
    <message>
        <source>out of memory for the %1 picture</source>
        <translation>mémoire insuffisante pour l'image %1</translation>
    </message>
    <message>
        <source>nothing to show</source>
        <translation>rien à afficher</translation>
    </message>
    <message>
        <source>%1 x %2 -&gt; about %3 KB</source>
        <translation>%1 x %2 -&gt; environ %3 Ko</translation>
    </message>
    <message>
        <source>unknown match mode "%1"</source>
        <translation>ajustement inconnu « %1 »</translation>
    </message>
    <message>
        <source>the resized picture would be smaller than one pixel (%1 x %2)</source>
        <translation>l'image redimensionnée ferait moins d'un pixel (%1 x %2)</translation>
    </message>
    <message>
        <source>the resized picture (%1 x %2) would be larger than a JPEG can be (%3 pixels a side)</source>
        <translation>l'image redimensionnée (%1 x %2) serait plus grande qu'un JPEG ne peut l'être (%3 pixels par côté)</translation>
    </message>
    <message>
        <source>the resized picture (%1 x %2) would be larger than %3 megapixels</source>
        <translation>l'image redimensionnée (%1 x %2) dépasserait %3 mégapixels</translation>
    </message>
    <message>
        <source>the %1 picture took longer than %2 seconds to decode and was stopped</source>
        <translation>le décodage de l'image %1 a pris plus de %2 secondes et a été arrêté</translation>
    </message>
    <message>
        <source>Can't create folder when resize</source>
        <translation>Impossible de créer le dossier lors du redimensionnement</translation>
    </message>
    <message>
        <source>Error Match Mode when calc size</source>
        <translation>Ajustement erroné lors du calcul de la taille</translation>
    </message>
    <message>
        <source>&amp;Keep date and camera details</source>
        <translation>&amp;Garder date et infos de l'appareil</translation>
    </message>
    <message>
        <source>Never make a picture bi&amp;gger</source>
        <translation>Ne &amp;jamais agrandir une image</translation>
    </message>
    <message>
        <source>Keep s&amp;ubfolders</source>
        <translation>Garder &amp;les sous-dossiers</translation>
    </message>
    <message>
        <source>The photo's date, camera, exposure and copyright go with it; the place it was taken does not</source>
        <translation>La date, l'appareil, l'exposition et les droits de la photo la suivent ; le lieu de prise de vue non</translation>
    </message>
    <message>
        <source>When a new JPEG would be bigger than an upright JPEG of the same size, the original is copied instead</source>
        <translation>Quand un nouveau JPEG serait plus gros qu'un JPEG droit de même taille, l'original est copié à la place</translation>
    </message>
    <message>
        <source>Each picture goes to the same subfolder of the output folder as it has below the folder common to all the pictures</source>
        <translation>Chaque image va dans le même sous-dossier du dossier de sortie que sous le dossier commun à toutes les images</translation>
    </message>
    <message>
        <source> (the original)</source>
        <translation> (l'original)</translation>
    </message>
    <message>
        <source>, bigger than the original</source>
        <translation>, plus grande que l'original</translation>
    </message>
    <message>
        <source>it holds no file list</source>
        <translation>il ne contient aucune liste de fichiers</translation>
    </message>
    <message>
        <source>it has no place (no data folder)</source>
        <translation>il n'a pas d'emplacement (pas de dossier de données)</translation>
    </message>
    <message>
        <source>it does not exist</source>
        <translation>il n'existe pas</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>c'est un dossier</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n'est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>il dépasse %1 Mo</translation>
    </message>
    <message>
        <source>Add Fol&amp;der</source>
        <translation>Ajouter un d&amp;ossier</translation>
    </message>
    <message>
        <source>Not done</source>
        <translation>Non traitée</translation>
    </message>
    <message>
        <source>Batch details</source>
        <translation>Détails du lot</translation>
    </message>
    <message>
        <source>The batch was cancelled before this picture was begun.</source>
        <translation>Le lot a été annulé avant que cette image ne soit commencée.</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Increase</source>
        <translation>Augmenter</translation>
    </message>
    <message>
        <source>Increase %1</source>
        <translation>%1 : augmenter</translation>
    </message>
    <message>
        <source>Decrease</source>
        <translation>Diminuer</translation>
    </message>
    <message>
        <source>Decrease %1</source>
        <translation>%1 : diminuer</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>too many files are open at once (the system's limit on open files was reached): run fewer pictures side by side, or raise the limit</source>
        <translation>trop de fichiers sont ouverts à la fois (la limite du système pour les fichiers ouverts est atteinte) : traitez moins d'images en parallèle ou relevez la limite</translation>
    </message>
    <message>
        <source>cannot read the file: %1</source>
        <translation>impossible de lire le fichier : %1</translation>
    </message>
    <message>
        <source>the file cannot be read</source>
        <translation>le fichier ne peut pas être lu</translation>
    </message>
    <message>
        <source>the file is damaged or cut short: its structure points to data beyond its end</source>
        <translation>le fichier est endommagé ou tronqué : sa structure renvoie à des données au-delà de sa fin</translation>
    </message>
    <message>
        <source>its decoder would need more than the %1 of memory one picture may use</source>
        <translation>son décodeur aurait besoin de plus que les %1 de mémoire permis à une image</translation>
    </message>
    <message>
        <source>the %1 file is %2, and its decoder takes the whole file: more than the %3 of memory one picture may use</source>
        <translation>le fichier %1 fait %2, et son décodeur prend le fichier entier : plus que les %3 de mémoire permis à une image</translation>
    </message>
    <message>
        <source>the file is damaged (%1)</source>
        <translation>le fichier est endommagé (%1)</translation>
    </message>
    <message>
        <source>its picture data is damaged (%1)</source>
        <translation>les données de l'image sont endommagées (%1)</translation>
    </message>
    <message>
        <source>libheif cannot read it</source>
        <translation>libheif ne peut pas le lire</translation>
    </message>
    <message>
        <source>libheif decoded a picture of another size than the file gives</source>
        <translation>libheif a décodé une image d'une autre taille que celle indiquée par le fichier</translation>
    </message>
    <message>
        <source>libheif gave no pixels</source>
        <translation>libheif n'a fourni aucun pixel</translation>
    </message>
    <message>
        <source>the file gives its picture no size</source>
        <translation>le fichier ne donne aucune taille à son image</translation>
    </message>
    <message>
        <source>Visually lossless (90)</source>
        <translation>Visuellement sans perte (90)</translation>
    </message>
    <message>
        <source>No difference to see, even side by side; the biggest files</source>
        <translation>Aucune différence visible, même côte à côte ; les plus gros fichiers</translation>
    </message>
    <message>
        <source>looks visually lossless: %1</source>
        <translation>aspect visuellement sans perte : %1</translation>
    </message>
    <message>
        <source>Excellent (85)</source>
        <translation>Excellent (85)</translation>
    </message>
    <message>
        <source>A difference only a close look side by side finds</source>
        <translation>Une différence que seul un examen attentif côte à côte révèle</translation>
    </message>
    <message>
        <source>looks excellent: %1</source>
        <translation>aspect excellent : %1</translation>
    </message>
    <message>
        <source>Very high (80)</source>
        <translation>Très élevé (80)</translation>
    </message>
    <message>
        <source>Small differences in fine detail; smaller files</source>
        <translation>De petites différences dans les détails fins ; des fichiers plus petits</translation>
    </message>
    <message>
        <source>looks very high: %1</source>
        <translation>aspect très élevé : %1</translation>
    </message>
    <message>
        <source>High (70)</source>
        <translation>Élevé (70)</translation>
    </message>
    <message>
        <source>Differences to see up close; the smallest files</source>
        <translation>Des différences visibles de près ; les plus petits fichiers</translation>
    </message>
    <message>
        <source>looks high: %1</source>
        <translation>aspect élevé : %1</translation>
    </message>
    <message>
        <source>looks different: %1</source>
        <translation>aspect différent : %1</translation>
    </message>
    <message>
        <source>Look</source>
        <translation>Aspect</translation>
    </message>
    <message>
        <source>How much the output must look like the resized picture, by a score from 0 to 100</source>
        <translation>À quel point la sortie doit ressembler à l'image redimensionnée, par un score de 0 à 100</translation>
    </message>
    <message>
        <source>Score %1</source>
        <translation>Score %1</translation>
    </message>
    <message>
        <source>A score stored in the profile or given on the command line</source>
        <translation>Un score enregistré dans le profil ou donné en ligne de commande</translation>
    </message>
    <message>
        <source>As small as possible &amp;while it looks like the original</source>
        <translation>Aussi petit &amp;que possible tout en ressemblant à l'original</translation>
    </message>
    <message>
        <source>For each picture the lowest quality whose output still looks like the resized picture, by a perceptual score</source>
        <translation>Pour chaque image, la qualité la plus basse dont la sortie ressemble encore à l'image redimensionnée, selon un score perceptuel</translation>
    </message>
    <message>
        <source>If n&amp;o level gets under the size, make the picture smaller</source>
        <translation>Si aucun niveau ne suffit, réduire l'image pour &amp;y parvenir</translation>
    </message>
    <message>
        <source>A picture that even the lowest level does not get under the size is made smaller until it fits</source>
        <translation>Une image que même le niveau le plus bas ne fait pas passer sous la taille est réduite jusqu'à ce qu'elle tienne</translation>
    </message>
    <message>
        <source>Levels of different formats cannot be compared: with the format chosen automatically, choose a file size or a look</source>
        <translation>Les niveaux de formats différents ne sont pas comparables : avec le format choisi automatiquement, choisissez une taille de fichier ou un aspect</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>For each picture, the smallest file that looks right among: %1</source>
        <translation>Pour chaque image, le plus petit fichier qui garde le bon aspect parmi : %1</translation>
    </message>
    <message>
        <source>Displa&amp;y the score</source>
        <translation>Afficher le score o&amp;btenu</translation>
    </message>
    <message>
        <source>Scores each output, from 0 to 100, by how much it looks like the resized picture; the look mode always does</source>
        <translation>Note chaque sortie de 0 à 100 selon sa ressemblance avec l'image redimensionnée ; le mode aspect le fait toujours</translation>
    </message>
    <message>
        <source> as %1</source>
        <translation> en %1</translation>
    </message>
    <message>
        <source>, made smaller to %1 x %2</source>
        <translation>, réduite à %1 x %2</translation>
    </message>
    <message>
        <source>The profile names a look this program does not know: "%1". "Excellent" (85) is used.</source>
        <translation>Le profil indique un aspect que ce programme ne connaît pas : « %1 ». « Excellent » (85) est utilisé.</translation>
    </message>
    <message>
        <source>The profile names formats to choose from that this program does not know: "%1". JPEG, WebP and AVIF are used.</source>
        <translation>Le profil indique des formats à choisir que ce programme ne connaît pas : « %1 ». JPEG, WebP et AVIF sont utilisés.</translation>
    </message>
</context>
</TS>
