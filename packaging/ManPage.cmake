# Writes a man page from a program's own --help texts, so that the page says what the program says.
#   cmake -DPROGRAM=path -DNAME=trakola-cli -DSUMMARY="..." -DVERSION=1.0.0 -DSEE_ALSO=trakola
#         -DTEMPLATE=/usr/share/trakola/template/Trakola.mdb [-DCOMMANDS=ON] -DOUTPUT=file.1 -P ManPage.cmake
# With COMMANDS=ON, every command listed under "Commandes :" in the --help text gets a section made
# of its own "COMMAND --help" text.
cmake_minimum_required(VERSION 3.22)

function(help_of out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help
    OUTPUT_VARIABLE text ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR text STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help a échoué (${rc}) : ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text as troff shows it unchanged, in no-fill mode: backslashes escaped, a leading dot or quote
# kept as text, hyphens as hyphen-minus signs (options stay typeable).
function(as_troff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "\n${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  string(REGEX REPLACE "^\n+" "" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} ".nf\n${text}\n.fi\n" PARENT_SCOPE)
endfunction()

# The usage lines ("Utilisation : ...") of a help text, and the text without them.
function(split_usage text usage rest)
  string(REGEX MATCHALL "Utilisation : [^\n]*" lines "${text}")
  string(REGEX REPLACE "Utilisation : [^\n]*\n?" "" remainder "${text}")
  list(TRANSFORM lines REPLACE "^Utilisation : " "")
  list(JOIN lines "\n" joined)
  set(${usage} "${joined}" PARENT_SCOPE)
  set(${rest} "${remainder}" PARENT_SCOPE)
endfunction()

help_of(help)
split_usage("${help}" usage description)
string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" title "${title}")
string(REPLACE "-" "\\-" name "${NAME}")
string(TIMESTAMP date "%Y-%m-%d" UTC)

set(page ".\\\" -*- coding: UTF-8 -*-\n")
string(APPEND page ".\\\" Made at build time from the --help texts of ${NAME}; edit those, not this page.\n")
string(APPEND page ".TH ${title} 1 ${date} \"Trakola ${VERSION}\" \"Commandes utilisateur\"\n")
string(APPEND page ".SH NOM\n${name} \\- ${SUMMARY}\n")
as_troff(synopsis "${usage}")
string(APPEND page ".SH SYNOPSIS\n${synopsis}")
as_troff(body "${description}")
string(APPEND page ".SH DESCRIPTION\n${body}")

if(COMMANDS)
  string(REGEX MATCH "Commandes :\n(  [^\n]*\n)+" listed "${help}")
  string(REGEX MATCHALL "\n  [a-z]+" commands "${listed}")
  list(TRANSFORM commands REPLACE "^\n  " "")
  if(NOT commands)
    message(FATAL_ERROR "aucune commande dans l'aide de ${PROGRAM}")
  endif()
  string(APPEND page ".SH COMMANDES\n")
  foreach(command IN LISTS commands)
    help_of(text ${command})
    as_troff(section "${text}")
    string(APPEND page ".SS ${command}\n${section}")
  endforeach()

  string(APPEND page ".SH \"CODE DE RETOUR\"\n0 en cas de succès, 1 quand une opération a échoué, 2 pour une erreur d'utilisation.\n")
endif()

string(APPEND page ".SH FICHIERS\n.TP\n.I ~/.local/share/trakola/\n")
string(APPEND page "Le dossier des données d'une copie installée : Trakola.mdb (le catalogue), RecPath.opt et Trakola.opt.\n")
string(APPEND page ".TP\n.I ${TEMPLATE}\nLe catalogue vide copié dans ce dossier à la première utilisation.\n")
string(APPEND page ".SH \"VOIR AUSSI\"\n.BR ${SEE_ALSO} (1)\n")

file(WRITE "${OUTPUT}.new" "${page}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
