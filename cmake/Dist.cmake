# Assembles the program folder that users get, run by the build as a script:
#   cmake -DDIST=<folder> -DSOURCE=<repository> -DTRELLIS=<Trellis.exe> -DINSTALLER=<installer.exe>
#         -DCLI=<trellis-cli.exe> -P Dist.cmake
# The programs and the files every disc gets are refreshed at every build; what a user may have changed
# there (the catalog, the sample project and its files) is written only while it is missing.
set(disc ${SOURCE}/resources/disc)
set(sample ${SOURCE}/resources/sample-disc)

function(refresh source target)
    get_filename_component(folder ${target} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(COPY_FILE ${source} ${target} ONLY_IF_DIFFERENT)
endfunction()

function(provide source target)
    if(NOT EXISTS ${target})
        refresh(${source} ${target})
    endif()
endfunction()

refresh(${TRELLIS} ${DIST}/Trellis.exe)
refresh(${INSTALLER} ${DIST}/installer.exe)
refresh(${CLI} ${DIST}/trellis-cli.exe)
refresh(${disc}/Autorun.inf ${DIST}/Autorun.inf)
refresh(${disc}/Wiz/Exit1.bmp ${DIST}/Wiz/Exit1.bmp)
refresh(${disc}/Wiz/Exit2.bmp ${DIST}/Wiz/Exit2.bmp)

# An empty catalog: the file is there, so the first Add records its entry.
if(NOT EXISTS ${DIST}/Installs/Details.ini)
    file(MAKE_DIRECTORY ${DIST}/Installs)
    file(WRITE ${DIST}/Installs/Details.ini "[Buttons]\r\n[Descriptions]\r\n[Actions]\r\n")
endif()

# The sample project's own files, where its slots and logo were chosen from.
set(files ${DIST}/SampleFiles)
provide(${sample}/InstDemo/Logo.bmp ${files}/Logo.bmp)
provide(${sample}/Inst01/readme.txt ${files}/Readme/readme.txt)
provide(${sample}/Inst02/notes.html ${files}/Notes/notes.html)

# The sample project as a build leaves it, so that Open and Preview show it at once. Its menu file names
# those files by full path, as the program folder is seen from Windows under Wine (drive Z: is /), and
# ends its lines in CR LF as every menu file we write does (reading as text drops the CRs).
set(sample_menu ${DIST}/Sample/InstAP.Lum)
string(REPLACE "/" "\\" windows_files "Z:${files}")
file(READ ${SOURCE}/resources/sample-project/InstAP.Lum.in menu)
string(REPLACE "\r" "" menu "${menu}")
string(REPLACE "@SAMPLE_FILES@" "${windows_files}" menu "${menu}")
# Earlier builds wrote it with LF alone: such a file, still as written then, is written again.
set(write_menu TRUE)
if(EXISTS ${sample_menu})
    file(READ ${sample_menu} present HEX)
    string(HEX "${menu}" lf_only)
    if(NOT present STREQUAL lf_only)
        set(write_menu FALSE)
    endif()
endif()
if(write_menu)
    string(REPLACE "\n" "\r\n" menu "${menu}")
    file(MAKE_DIRECTORY ${DIST}/Sample)
    file(WRITE ${sample_menu} "${menu}")
endif()
# Where the sample's files lie relative to its folder, beside the full paths its menu file names: copied
# with the program folder anywhere, the sample finds them there and builds.
set(sample_places ${DIST}/Sample/Trellis.Disc)
if(NOT EXISTS ${sample_places})
    set(places "[Sources]\n")
    foreach(source "Logo=Logo.bmp" "Slot1=Readme\\readme.txt" "Slot2=Notes\\notes.html")
        string(REGEX REPLACE "=.*" "" key "${source}")
        string(REGEX REPLACE ".*=" "" file "${source}")
        string(APPEND places "${key}=..\\SampleFiles\\${file}\n${key}.Full=${windows_files}\\${file}\n")
    endforeach()
    string(REPLACE "\n" "\r\n" places "${places}")
    file(MAKE_DIRECTORY ${DIST}/Sample)
    file(WRITE ${sample_places} "${places}")
endif()
provide(${sample}/InstDemo/Logo.bmp ${DIST}/Sample/InstDemo/Logo.bmp)
provide(${sample}/Inst01/readme.txt ${DIST}/Sample/Inst01/readme.txt)
provide(${sample}/Inst02/notes.html ${DIST}/Sample/Inst02/notes.html)
provide(${disc}/Wiz/Exit1.bmp ${DIST}/Sample/Wiz/Exit1.bmp)
provide(${disc}/Wiz/Exit2.bmp ${DIST}/Sample/Wiz/Exit2.bmp)
provide(${disc}/Autorun.inf ${DIST}/Sample/Autorun.inf)
provide(${INSTALLER} ${DIST}/Sample/installer.exe)
