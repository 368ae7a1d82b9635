#!/usr/bin/perl
# Checks what a reader follows in the README and the guides:
# - every link and picture leads to a file of the project, and to a heading
#   of it where it names one (headings named as the usual Markdown renderers
#   name them: small letters, blanks as hyphens, punctuation dropped);
# - every path of the project that they name in backticks exists;
# - every command of their shell blocks that names one of the project's
#   scripts (scripts/NAME) or one of the functions of scripts/setup.sh and
#   scripts/release.sh names one that exists.
# Usage: check_docs.pl SOURCE_TREE
use strict;
use warnings;

my $root = shift or die "usage: check_docs.pl SOURCE_TREE\n";
chdir $root or die "cannot enter $root: $!\n";

my @docs = ('README.md', 'bench/README.md', sort glob('docs/*.md'));
my @problems;

sub read_text {
  my ($file) = @_;
  open(my $in, '<:utf8', $file) or return undef;
  local $/;
  my $text = <$in>;
  close $in;
  return $text;
}

# The top-level folders and files of the project, build folders aside.
opendir(my $top, '.') or die "cannot list $root: $!\n";
my %project = map { $_ => 1 } grep { !/^\./ && !/^build/ } readdir $top;
closedir $top;

# The functions the scripts' libraries define.
my %functions;
for my $library ('scripts/setup.sh', 'scripts/release.sh') {
  my $text = read_text($library) // next;
  $functions{$1} = 1 while $text =~ /^(quenzart_\w+)\(\)/mg;
}

sub slug {
  my ($heading) = @_;
  $heading = lc $heading;
  $heading =~ s/[^\w\- ]//g;
  $heading =~ s/ /-/g;
  return $heading;
}

my %anchors;
sub anchors_of {
  my ($file) = @_;
  return $anchors{$file} if $anchors{$file};
  my %found;
  my $fenced = 0;
  for my $line (split /\n/, read_text($file) // '') {
    $fenced = !$fenced if $line =~ /^```/;
    $found{ slug($1) } = 1 if !$fenced && $line =~ /^#+\s+(.*?)\s*$/;
  }
  return $anchors{$file} = \%found;
}

sub folder_of {
  my ($file) = @_;
  return $file =~ m{^(.*)/} ? $1 : '.';
}

for my $doc (@docs) {
  my $text = read_text($doc);
  if (!defined $text) {
    push @problems, "$doc: cannot be read";
    next;
  }
  my $line_number = 0;
  my $fenced = 0;
  my $shell = 0;
  my $command = '';
  for my $line (split /\n/, $text) {
    $line_number++;
    my $where = "$doc:$line_number";
    if ($line =~ /^```(\w*)/) {
      $fenced = !$fenced;
      $shell = $fenced && $1 eq 'sh';
      next;
    }
    if ($shell) {
      (my $code = $line) =~ s/\s+#.*$//;
      $command .= $code;
      next if $command =~ s/\\\s*$/ /;
      for my $part (split /;|&&|\|\||\||\(|\)/, $command) {
        my @words = grep { $_ ne '' && !/^\w+=/ } split /\s+/, $part;
        next unless @words;
        my $word = $words[0] eq 'source' && @words > 1 ? $words[1] : $words[0];
        if ($word =~ m{^scripts/}) {
          push @problems, "$where: $word is no program of the project" unless -x $word || -f $word;
        } elsif ($word =~ /^quenzart_/) {
          push @problems, "$where: $word is no function of scripts/setup.sh or scripts/release.sh"
            unless $functions{$word};
        }
      }
      $command = '';
      next;
    }
    next if $fenced;

    while ($line =~ /!?\[[^\]]*\]\(([^)\s]+)\)/g) {
      my $target = $1;
      next if $target =~ m{^(https?|mailto):};
      my ($path, $anchor) = split /#/, $target, 2;
      my $file = $path eq '' ? $doc : folder_of($doc) . "/$path";
      $file =~ s{^\./}{};
      1 while $file =~ s{[^/]+/\.\./}{};
      if (!-e $file) {
        push @problems, "$where: the link $target leads to no file ($file)";
      } elsif (defined $anchor && $file =~ /\.md$/ && !anchors_of($file)->{$anchor}) {
        push @problems, "$where: the link $target names no heading of $file";
      }
    }

    while ($line =~ /`([^`\s]+)`/g) {
      my $path = $1;
      $path =~ s/[.,:;]+$//;
      next unless $path =~ m{^([\w.-]+)/} && $project{$1};
      next if $path =~ /VERSION|TARGET|NAME|PID|\*|\.\.\./;
      push @problems, "$where: `$path` is no file or folder of the project" unless -e $path;
    }
  }
}

if (@problems) {
  print STDERR "FAIL: $_\n" for @problems;
  exit 1;
}
print "PASS: the links, paths and commands of ", scalar(@docs), " documents lead somewhere\n";
