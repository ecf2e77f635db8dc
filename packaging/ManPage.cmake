# Writes a man page from a program's own --help texts, so that the page says what the program says.
#   cmake -DPROGRAM=path -DNAME=trakola-cli -DSUMMARY="..." -DVERSION=1.0.0 -DSEE_ALSO=trakola
#         [-DCOMMANDS=ON] -DOUTPUT=file.1 -P ManPage.cmake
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

# Pages are read on 80-column terminals: man indents a section's text by 7 columns, so no line of
# the no-fill text below may be wider than 73.
set(WIDTH 73)
string(ASCII 128 continuation_first)
string(ASCII 191 continuation_last)
string(ASCII 31 semicolon) # stands for ";" while a text is a CMake list
string(ASCII 29 open_bracket)
string(ASCII 30 close_bracket)

# The number of characters of a UTF-8 text (its bytes less the continuation bytes).
function(columns out text)
  string(REGEX REPLACE "[${continuation_first}-${continuation_last}]" "" lead_bytes "${text}")
  string(LENGTH "${lead_bytes}" n)
  set(${out} ${n} PARENT_SCOPE)
endfunction()

# One line of a --help text cut at spaces into lines of at most WIDTH columns. The lines after the
# first start under the description of an option line ("  --json   sortie JSON"), else two columns
# further in than the line itself.
function(wrap_line out line)
  columns(width "${line}")
  if(width LESS_EQUAL WIDTH)
    set(${out} "${line}" PARENT_SCOPE)
    return()
  endif()
  set(lead "")
  if(line MATCHES "^( +)")
    set(lead "${CMAKE_MATCH_1}")
  endif()
  string(LENGTH "${lead}" indent)
  math(EXPR indent "${indent} + 2")
  if(line MATCHES "^( *[^ ]+( [^ ]+)*  +)[^ ]")
    columns(hanging "${CMAKE_MATCH_1}")
    if(hanging LESS 40)
      set(indent ${hanging})
    endif()
  endif()
  string(REPEAT " " ${indent} pad)
  # Brackets would keep a list's separators inside them: kept aside as the semicolons are.
  string(REPLACE "[" "${open_bracket}" rest "${line}")
  string(REPLACE "]" "${close_bracket}" rest "${rest}")
  string(LENGTH "${lead}" lead_length)
  string(SUBSTRING "${rest}" ${lead_length} -1 rest)
  string(REPLACE " " ";" words "${rest}")
  set(result "")
  set(current "")
  foreach(word IN LISTS words)
    if(current STREQUAL "")
      set(current "${lead}${word}") # the first word
      continue()
    endif()
    columns(width "${current} ${word}")
    if(width GREATER WIDTH AND NOT word STREQUAL "")
      string(APPEND result "${current}\n")
      set(current "${pad}${word}")
    elseif(NOT (word STREQUAL "" AND current STREQUAL pad))
      set(current "${current} ${word}")
    endif()
  endforeach()
  string(REPLACE "${open_bracket}" "[" current "${current}")
  string(REPLACE "${close_bracket}" "]" current "${current}")
  string(REPLACE "${open_bracket}" "[" result "${result}")
  string(REPLACE "${close_bracket}" "]" result "${result}")
  set(${out} "${result}${current}" PARENT_SCOPE)
endfunction()

function(wrap_text out text)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(result "")
  foreach(line IN LISTS lines)
    wrap_line(wrapped "${line}")
    string(APPEND result "${wrapped}\n")
  endforeach()
  string(REPLACE "${semicolon}" ";" result "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Text as troff shows it unchanged, in no-fill mode: backslashes escaped, a leading dot or quote
# kept as text, hyphens as hyphen-minus signs (options stay typeable).
function(as_troff out text)
  wrap_text(text "${text}")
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
# The exit codes the help text gives ("Code de retour :" and its lines) make a section of their own.
set(exit_codes "")
if(description MATCHES "\nCode de retour :\n((  [^\n]*\n)+)")
  set(exit_codes "${CMAKE_MATCH_1}")
  string(REPLACE "Code de retour :\n${exit_codes}" "" description "${description}")
  string(REPLACE "\n\n\n" "\n\n" description "${description}")
  # Filled text: the lines joined, escaped as in as_troff.
  string(REGEX REPLACE "\n  " " " exit_codes "\n${exit_codes}")
  string(STRIP "${exit_codes}" exit_codes)
  string(REPLACE "\\" "\\e" exit_codes "${exit_codes}")
  string(REPLACE "-" "\\-" exit_codes "${exit_codes}")
endif()
string(TOUPPER "${NAME}" title)
string(REPLACE "-" "\\-" title "${title}")
string(REPLACE "-" "\\-" name "${NAME}")
string(TIMESTAMP date "%Y-%m-%d" UTC)

set(page ".\\\" -*- coding: UTF-8 -*-\n")
string(APPEND page ".\\\" Made at build time from the --help texts of ${NAME}; edit those, not this page.\n")
string(APPEND page ".TH ${title} 1 ${date} \"Trakola ${VERSION}\" \"Commandes utilisateur\"\n")
# No word cut at a line's end: every option and name stays whole and typeable.
string(APPEND page ".nh\n")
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

endif()
if(exit_codes STREQUAL "")
  message(FATAL_ERROR "l'aide de ${PROGRAM} ne donne pas ses codes de retour (« Code de retour : »)")
endif()
string(APPEND page ".SH \"CODE DE RETOUR\"\n${exit_codes}\n")

string(APPEND page ".SH FICHIERS\n.TP\n.I ~/.local/share/trakola/\n")
string(APPEND page "Le dossier des données d'une copie installée : Trakola.mdb (le catalogue), Trakola.mdb\\-sain (l'état où Trakola a laissé le catalogue sain), RecPath.opt (les dossiers récents) et Trakola.opt (les largeurs des colonnes).\n")
string(APPEND page ".TP\n.I share/trakola/template/Trakola.mdb\nSous le dossier d'installation (/usr pour le paquet Debian) : le catalogue vide copié dans le dossier des données à la première utilisation.\n")
string(APPEND page ".SH \"VOIR AUSSI\"\n.BR ${SEE_ALSO} (1)\n")

file(WRITE "${OUTPUT}.new" "${page}")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
